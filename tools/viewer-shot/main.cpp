// Pictures of the main window for the docs: no folder, a folder loaded with its list, a
// recording playing with its graph strip (one bookmark set), the second video window zoomed and
// detached, and the full-screen window. The language follows the locale, as in the viewer.
// Usage: kivo-viewer-shot FOLDER OUTPUT_PREFIX [TILES]   (writes PREFIX-mode0.png, -list.png,
// -playing.png, -zoomed.png, -detached.png, -fullscreen.png). TILES is the map's tile template,
// such as a local folder "/tmp/tiles/{z}/{x}/{y}.png", so the map needs no network.
#include "app/child_windows.h"
#include "app/control_ids.h"
#include "app/graph_dlg.h"
#include "app/ini_file.h"
#include "app/settings.h"
#include "app/viewer_dlg.h"
#include "map/map_windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kSettleMs = 600;
constexpr int kPlayMs = 2600;

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The user of the pictures: says yes to the bookmark question, picks nothing.
class ShotPrompts : public kivo::app::ViewerPrompts {
public:
    std::optional<QString> pickFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool askYesNo(QWidget*, const QString&, int) override { return false; }
    bool askYesNoAbove(QWidget*, const QString&, int, QPoint) override { return true; }
    void warn(QWidget*, const QString&, int) override {}
    void warnWithDetail(QWidget*, const QString&, const QString&, int) override {}
    bool askOpenFolder(QWidget*, const QString&, const QString&, const QString&, int) override {
        return false;
    }
    void openFolder(const QString&) override {}
    void waitNotice(QWidget*, const QString&, int) override {}
};

bool shootScreen(const QString& path) {
    wait(kSettleMs);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

bool shoot(QWidget& window, const QString& path) {
    wait(kSettleMs);
    QPixmap picture =
        window.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height());
    if (picture.isNull()) {
        picture = window.grab();
    }
    return picture.save(path);
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    kivo::map::prepareWebEngine();
    QApplication application(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kivo-viewer-shot FOLDER OUTPUT_PREFIX [TILES]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    ShotPrompts prompts;
    kivo::app::ViewerOptions options;
    options.prompts = &prompts;
    options.settingsFile = (prefix + QStringLiteral("-settings.ini")).toStdString();
    if (argc == 4) {
        const kivo::app::CIniFile ini(options.settingsFile);
        (void)ini.write(kivo::app::kSettingsSection, "MAP_TILES", argv[3]);
        (void)ini.write(kivo::app::kSettingsSection, "MAP_TILES_CREDIT", "Local tiles");
    }
    kivo::app::CKivoViewerDlg window(options);
    window.show();
    bool ok = shoot(window, prefix + QStringLiteral("-mode0.png"));
    window.loadFolder(folder);
    ok = ok && shoot(window, prefix + QStringLiteral("-list.png"));
    window.selectRow(0);
    window.playRow(0);
    wait(kPlayMs);
    // A bookmark at 0:10, set through its marker as the user would.
    if (auto* graph = window.findChild<kivo::app::CGraphDlg*>(QStringLiteral("graph"))) {
        graph->markerClicked(25002);
    }
    wait(kPlayMs);
    ok = ok && shoot(window, prefix + QStringLiteral("-playing.png"));
    auto* video2 = window.findChild<kivo::app::CVideo2Dlg*>(QStringLiteral("video2"));
    if (video2 != nullptr && video2->isVisible()) {
        video2->command(kivo::app::CVideo2Dlg::kZoomId);
        ok = ok && shoot(window, prefix + QStringLiteral("-zoomed.png"));
        video2->command(kivo::app::CVideo2Dlg::kDetachId);
        video2->move(window.x() + 560, window.y() + 250); // over the list, on the screen
        ok = ok && shootScreen(prefix + QStringLiteral("-detached.png"));
        video2->command(kivo::app::CVideo2Dlg::kAttachId);
        video2->command(kivo::app::CVideo2Dlg::kZoomId);
    }
    window.command(kivo::app::ids::kFullScreen);
    wait(kPlayMs);
    ok = ok && shootScreen(prefix + QStringLiteral("-fullscreen.png"));
    window.command(kivo::app::ids::kFullScreen);
    QFile::remove(prefix + QStringLiteral("-settings.ini"));
    if (!ok) {
        std::fprintf(stderr, "kivo-viewer-shot: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
