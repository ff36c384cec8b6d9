// Renders the small and the large map window over a stand-in of the main window, on tiles drawn
// here, with a route and the marker, so the map's look can be reviewed without network. Needs a
// real display (Xvfb): the browser draws nothing on the offscreen platform.
// Usage: xvfb-run -s "-screen 0 1600x900x24" kivo-map-gallery FOLDER [TILES]
// With TILES the drawn tiles are kept there ({z}/{x}/{y}.png), for kivo-viewer-shot.
#include "map/map_page.h"
#include "map/map_windows.h"
#include "resources/bitmap_ids.h"
#include "resources/skin_resources.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace kivo;

namespace {

constexpr int kZoom = 15;
constexpr int kTileSize = 256;
constexpr int kWaitMs = 20000;
const QPoint kMainAt{520, 60};

// Runs the event loop until done answers true or ms have passed.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

void settle(int ms) {
    waitFor([] { return false; }, ms);
}

// A street-like tile: blocks, roads and now and then a park, continuous across tiles.
QImage drawTile(int x, int y) {
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    tile.fill(QColor(242, 239, 233));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    if ((x * 7 + y * 3) % 5 == 0) {
        p.fillRect(40, 40, 150, 110, QColor(200, 230, 190));
    }
    p.setPen(QPen(QColor(255, 255, 255), 6));
    for (int i = 0; i < kTileSize; i += 64) {
        p.drawLine(0, i, kTileSize, i);
        p.drawLine(i, 0, i, kTileSize);
    }
    p.setPen(QPen(QColor(252, 214, 164), 10));
    p.drawLine(128, 0, 128, kTileSize);
    p.drawLine(0, 128, kTileSize, 128);
    p.setPen(QPen(QColor(170, 211, 223), 14));
    if (y % 3 == 0) {
        p.drawLine(0, 220, kTileSize, 220);
    }
    return tile;
}

// Zoom 15 around the page's default centre and around the start of the sample recordings
// (kivo-samplegen drives from 37.5665, 126.9780).
bool makeTiles(const QString& folder) {
    for (int x = 27916; x <= 27950; ++x) {
        for (int y = 12680; y <= 12704; ++y) {
            const QString dir = QString("%1/%2/%3").arg(folder).arg(kZoom).arg(x);
            QDir().mkpath(dir);
            if (!drawTile(x, y).save(QString("%1/%2.png").arg(dir).arg(y))) {
                return false;
            }
        }
    }
    return true;
}

// A drive around the default centre, one fix a second.
std::vector<drivedata::GpsFix> route() {
    std::vector<drivedata::GpsFix> fixes;
    constexpr int kSeconds = 120;
    for (int s = 0; s < kSeconds; ++s) {
        const double t = 2 * M_PI * s / kSeconds;
        fixes.push_back(
            {37.5016902 + 0.004 * std::sin(t), 126.789332 + 0.007 * std::sin(2 * t) * 0.8});
    }
    return fixes;
}

class MainStandIn : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawPixmap(
            0, 0, resources::bitmap(resources::id(resources::Bitmap::MainBackground)));
    }
};

// Waits until every tile the page asked for has loaded.
bool tilesShown(map::CMapWindowBase& window) {
    bool shown = false;
    return waitFor(
        [&] {
            bool done = false;
            window.browser()->page()->runJavaScript(
                "document.querySelectorAll('.leaflet-tile-loaded').length > 0 &&"
                " document.querySelectorAll('.leaflet-tile-loaded').length =="
                " document.querySelectorAll('.leaflet-tile').length",
                QWebEngineScript::MainWorld, [&](const QVariant& v) {
                    shown = v.toBool();
                    done = true;
                });
            return waitFor([&] { return done; }, kWaitMs) && shown;
        },
        kWaitMs);
}

bool save(const QRect& area, const QString& path) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "kivo-map-gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    map::prepareWebEngine();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kivo-map-gallery FOLDER [TILES]\n");
        return 2;
    }
    const QString out = argv[1];
    QDir().mkpath(out);
    QTemporaryDir temp;
    QTemporaryDir drawn;
    const QString tilesFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : drawn.path();
    if (!makeTiles(tilesFolder)) {
        std::fprintf(stderr, "kivo-map-gallery: cannot draw tiles\n");
        return 1;
    }
    app::MapSettings settings;
    settings.tiles = tilesFolder.toStdString() + "/{z}/{x}/{y}.png";
    settings.tilesCredit = "Tiles drawn by kivo-map-gallery";
    if (!map::writeMapPageFiles(temp.path().toStdString(), map::mapPageOptions(settings, 1))
             .empty()) {
        std::fprintf(stderr, "kivo-map-gallery: cannot write the page\n");
        return 1;
    }

    MainStandIn main;
    main.setWindowFlag(Qt::FramelessWindowHint);
    main.setGeometry(QRect(kMainAt, QSize(1024, 600)));
    main.show();
    map::MapSharedState shared;
    map::CMapWindows windows(&main, shared, temp.path().toStdString());
    const auto ready = [&] {
        return windows.smallMap().pageReady() && windows.largeMap().pageReady();
    };
    if (!waitFor(ready, kWaitMs)) {
        std::fprintf(stderr, "kivo-map-gallery: the pages did not load\n");
        return 1;
    }
    const auto fixes = route();
    windows.rules().placeAtStart(kMainAt);
    windows.rules().resetForNewFolder();
    windows.setRecording(static_cast<int>(fixes.size()) - 1, fixes);
    windows.rules().moveMarker(fixes[20]);
    settle(1000);
    bool ok = tilesShown(windows.smallMap()) &&
              save(QRect(kMainAt, QSize(330, 210)), out + "/small-map.png");

    windows.rules().switchToLarge(kMainAt);
    windows.rules().moveMarker(fixes[50]);
    settle(1500);
    ok = ok && tilesShown(windows.largeMap()) &&
         save(QRect(kMainAt - QPoint(501, 0), QSize(501 + 1024, 600)), out + "/large-map.png");
    if (!ok) {
        std::fprintf(stderr, "kivo-map-gallery: the tiles did not show\n");
    }
    return ok ? 0 : 1;
}
