// Drives the real main window: plays a card's first recording at a rate and reports pictures
// shown and dropped, CPU time and peak memory; or times a folder from its choice to its list.
// Usage: viewer_bench play CARD RATE_INDEX SECONDS
//        viewer_bench list CARD
#include "app/control_ids.h"
#include "app/viewer_dlg.h"
#include "skin/icon_list_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using kivo::app::CKivoViewerDlg;

constexpr int kBeforeEndMs = 2500;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int play(CKivoViewerDlg& window, const QString& card, int rateIndex, int seconds) {
    window.loadFolder(card);
    window.playRow(0);
    while (window.state().rateIndex < rateIndex) {
        window.command(kivo::app::ids::kFaster);
    }
    if (window.mainPlayer().player() == nullptr) {
        std::fprintf(stderr, "viewer_bench: nothing plays\n");
        return 1;
    }
    const double cpuAtStart = cpuSeconds();
    const double wallSeconds = seconds / static_cast<double>(window.mainPlayer().player()->rate());
    // Stop a little before the end: the last second moves on to the next file.
    wait(static_cast<int>(wallSeconds * 1000) - kBeforeEndMs);
    auto* player = window.mainPlayer().player();
    if (player == nullptr) {
        std::fprintf(stderr, "viewer_bench: the recording ended early\n");
        return 1;
    }
    const auto stats = player->stats();
    std::printf("viewer at %.1f: shown %lld dropped %lld cpu %.2f s position %.2f s "
                "peak RSS %ld MB",
                static_cast<double>(player->rate()), static_cast<long long>(stats.shown),
                static_cast<long long>(stats.dropped), cpuSeconds() - cpuAtStart,
                static_cast<double>(player->position()) / 1e7, peakRssMb());
    for (int ch = 0; ch < player->videoStreamCount() && ch < kivo::player::kMaxVideoStreams; ++ch) {
        const auto& st = stats.streams[static_cast<std::size_t>(ch)];
        std::printf("  %s: due %lld shown %lld dropped %lld", ch == 0 ? "front" : "rear",
                    static_cast<long long>(st.due), static_cast<long long>(st.shown),
                    static_cast<long long>(st.dropped));
    }
    std::printf("\n");
    return 0;
}

int list(CKivoViewerDlg& window, const QString& card) {
    QElapsedTimer clock;
    clock.start();
    window.loadFolder(card);
    QCoreApplication::processEvents();
    const auto* shown = window.recordingList()->visibleList();
    std::printf("folder chosen to list shown: %.3f s, %d rows\n",
                static_cast<double>(clock.elapsed()) / 1000.0, shown->count());
    return shown->isVisible() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2 || (args[0] == "play" && args.size() != 4)) {
        std::fprintf(stderr, "usage: viewer_bench play CARD RATE_INDEX SECONDS | list CARD\n");
        return 2;
    }
    QTemporaryDir settings;
    kivo::app::ViewerOptions options;
    options.settingsFile = settings.filePath("kivoviewer.ini").toStdString();
    CKivoViewerDlg window(options);
    window.show();
    if (args[0] == "play") {
        return play(window, args[1], args[2].toInt(), args[3].toInt());
    }
    return list(window, args[1]);
}
