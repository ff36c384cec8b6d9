// Pictures of the main window for the docs: no folder, a folder loaded with its list, a
// recording playing with its graph strip (one bookmark set), the second video window zoomed and
// detached, and the full-screen window. The language follows the locale, as in the viewer.
// Then the large map beside the main window, and a report: its print preview and its PDF.
// Usage: kivo-viewer-shot FOLDER OUTPUT_PREFIX [TILES]   (writes PREFIX-mode0.png, -list.png,
// -playing.png, -zoomed.png, -detached.png, -fullscreen.png, -large-map.png,
// -print-preview.png and -report.pdf). TILES is the map's tile template, such as a local folder
// "/tmp/tiles/{z}/{x}/{y}.png", so the map needs no network. The large map needs a screen at
// least 1560 pixels wide (xvfb-run -s "-screen 0 1600x900x24").
#include "annotations/memo_dlg.h"
#include "app/child_windows.h"
#include "app/control_ids.h"
#include "app/graph_dlg.h"
#include "app/ini_file.h"
#include "app/settings.h"
#include "app/viewer_dlg.h"
#include "map/map_windows.h"
#include "report/print_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kSettleMs = 600;
constexpr int kPlayMs = 2600;
constexpr int kMapMs = 2500;
constexpr int kReportWaitMs = 30000;
constexpr QPoint kBesideLargeMap(540, 40); // room for the 500-pixel map on its left
constexpr QRect kPreviewPlace(300, 20, 900, 860);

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

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        wait(50);
    }
    return done();
}

bool shootArea(const QRect& area, const QString& path) {
    wait(kSettleMs);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(path);
}

// The memo of the report, written through the memo window as the user would.
void writeMemo(kivo::app::CKivoViewerDlg& window, const QString& memo) {
    QTimer::singleShot(0, &window, [memo] {
        if (auto* dialog =
                qobject_cast<kivo::annotations::CMemoDlg*>(QApplication::activeModalWidget())) {
            dialog->edit()->inner()->setPlainText(memo);
            dialog->findChild<kivo::skin::CxSkinButton*>(QStringLiteral("ok"))->click();
        }
    });
    window.command(kivo::app::ids::kMemo);
}

// The report of the moment: the preview shot, then the same page as PDF.
bool shootReport(kivo::app::CKivoViewerDlg& window, const QString& prefix) {
    writeMemo(window, QStringLiteral("Stopped behind the bus <line 3> & waited.\n"
                                     "Light turned green at 0:12."));
    window.command(kivo::app::ids::kPrint);
    const auto preview = [&window] {
        return window.printWindow() != nullptr ? window.printWindow()->preview() : nullptr;
    };
    if (!waitFor([&] { return preview() != nullptr && preview()->isVisible(); }, kReportWaitMs)) {
        return false;
    }
    preview()->setGeometry(kPreviewPlace);
    wait(kPlayMs);
    bool ok = shootArea(preview()->frameGeometry(), prefix + QStringLiteral("-print-preview.png"));
    bool written = false;
    bool finished = false;
    QObject::connect(window.printWindow(), &kivo::report::CPrintDlg::pdfFinished, &window,
                     [&](const QString&, bool success) {
                         written = success;
                         finished = true;
                     });
    window.printWindow()->savePdf(prefix + QStringLiteral("-report.pdf"));
    ok = ok && waitFor([&] { return finished; }, kReportWaitMs) && written;
    preview()->close();
    return ok;
}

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

    window.move(kBesideLargeMap);
    kivo::map::MapWindowRules& maps = window.mapWindows().rules();
    maps.switchToLarge(window.geometry().topLeft());
    wait(kMapMs);
    const QRect large = window.mapWindows().largeMap().geometry();
    ok =
        ok && shootArea(large.united(window.geometry()), prefix + QStringLiteral("-large-map.png"));
    maps.switchToSmall(window.geometry().topLeft());
    wait(kSettleMs);
    ok = ok && shootReport(window, prefix);

    QFile::remove(prefix + QStringLiteral("-settings.ini"));
    if (!ok) {
        std::fprintf(stderr, "kivo-viewer-shot: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
