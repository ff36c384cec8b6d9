// Pictures of the main window for the docs: no folder, a folder loaded with its list, and a
// recording playing. The language follows the locale, as in the viewer.
// Usage: kivo-viewer-shot FOLDER OUTPUT_PREFIX     (writes PREFIX-mode0.png, -list.png,
// -playing.png)
#include "app/viewer_dlg.h"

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
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kivo-viewer-shot FOLDER OUTPUT_PREFIX\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    kivo::app::ViewerOptions options;
    options.settingsFile = (prefix + QStringLiteral("-settings.ini")).toStdString();
    kivo::app::CKivoViewerDlg window(options);
    window.show();
    bool ok = shoot(window, prefix + QStringLiteral("-mode0.png"));
    window.loadFolder(folder);
    ok = ok && shoot(window, prefix + QStringLiteral("-list.png"));
    window.selectRow(0);
    window.playRow(0);
    wait(kPlayMs);
    ok = ok && shoot(window, prefix + QStringLiteral("-playing.png"));
    QFile::remove(prefix + QStringLiteral("-settings.ini"));
    if (!ok) {
        std::fprintf(stderr, "kivo-viewer-shot: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
