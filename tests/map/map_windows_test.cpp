/*
 * Browser-level tests for the map windows. Each test writes the map page files into a temp folder,
 * builds CMapWindows around a plain main QWidget, and waits until the small, large and capture
 * pages report ready. It then drives those pages through JavaScript and through the C++ call
 * bridge. The provider script read by standinScript records each map library call in the page
 * array kivo_calls as a string with a map prefix, such as "0:setZoom 12". takeCalls drains that
 * array, and waitForCalls keeps draining until enough entries have arrived. Checks read that
 * record, the page DOM through evaluate, or MapSharedState, which the pages' callbacks update.
 */
#include "map/map_page.h"
#include "map/map_windows.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <memory>

using namespace kivo::map;
using kivo::drivedata::GpsFix;
namespace fs = std::filesystem;

namespace {

constexpr int kPageTimeoutMs = 30000; // a cold browser start under the sanitizers is slow

// A missing script file aborts the whole run through qFatal rather than failing a single test.
std::string standinScript() {
    QFile file(KIVO_TEST_DATA "/map/standin_provider.js");
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("stand-in provider missing");
    }
    return file.readAll().toStdString();
}

// Runs a script in a page and waits for its value.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
    QVariant value;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    // runJavaScript answers asynchronously through the event loop, so qWaitFor spins events until
    // the callback sets done. On timeout it only warns and returns an empty QVariant, and the
    // check that follows then fails.
    if (!QTest::qWaitFor([&] { return done; }, kPageTimeoutMs)) {
        qWarning("script did not answer: %s", qPrintable(script));
    }
    return value;
}

QWebEnginePage* pageOf(CMapWindowBase& window) {
    return window.browser()->page();
}

// The stand-in's record since the last look.
QStringList takeCalls(CMapWindowBase& window) {
    // splice(0, length) removes and returns every entry at once, so each call sees only the calls
    // made since the previous take.
    return evaluate(pageOf(window), "kivo_calls.splice(0, kivo_calls.length)").toStringList();
}

// The stand-in's record until it holds at least count calls.
QStringList waitForCalls(CMapWindowBase& window, int count) {
    QStringList calls;
    // Each poll appends the newly drained entries, so calls seen on earlier polls are kept. count
    // is a minimum, so more calls can come back. After a timeout the calls gathered so far are
    // still returned.
    if (!QTest::qWaitFor([&] { return (calls += takeCalls(window)).size() >= count; },
                         kPageTimeoutMs)) {
        qWarning("page calls missing: %s", qPrintable(calls.join(" | ")));
    }
    return calls;
}

// Uses the computed style, so an element hidden by a stylesheet rule counts as not shown.
bool shownInPage(CMapWindowBase& window, const QString& id) {
    return evaluate(
               pageOf(window),
               QString("getComputedStyle(document.getElementById('%1')).display != 'none'").arg(id))
        .toBool();
}

// A main window with its three map windows on a page written into a temp folder.
struct MapsFixture {
    // The options come from the settings and the language, and then the provider script is
    // replaced. The files are written before CMapWindows is built on the folder, and any failed
    // file aborts the run. The main window at (620, 80) fixes the expected placements, such as the
    // small map at (630, 122).
    explicit MapsFixture(int languageIndex, const std::string& providerScript = standinScript(),
                         kivo::app::MapSettings settings = {}) {
        MapPageOptions options = mapPageOptions(settings, languageIndex);
        options.providerScript = providerScript;
        if (!writeMapPageFiles(folder.path(), options).empty()) {
            qFatal("page files not written");
        }
        main.setGeometry(620, 80, 1024, 600);
        main.show();
        windows = std::make_unique<CMapWindows>(&main, shared, fs::path(folder.path()));
    }
    // The windows go first, while the main widget, the shared state and the folder they were built
    // on still exist.
    ~MapsFixture() { windows.reset(); }

    // True only when all three pages, small, large and capture, report pageReady.
    bool ready() {
        return windows->smallMap().pageReady() && windows->largeMap().pageReady() &&
               windows->captureMap().pageReady();
    }
    CSmallMapDlg& small() { return windows->smallMap(); }
    CLargeMapDlg& large() { return windows->largeMap(); }

    kivo::test::TempFolder folder;
    QWidget main;
    MapSharedState shared;
    std::unique_ptr<CMapWindows> windows;
};

// Tiles of zoom 15 around the default centre, one colour each.
void makeTiles(const kivo::test::TempFolder& folder) {
    for (int x = 27920; x <= 27928; ++x) {
        for (int y = 12693; y <= 12701; ++y) {
            QImage tile(256, 256, QImage::Format_RGB32);
            // Alternates two colours by the parity of x + y, so neighbouring tiles differ. Each
            // file goes into a zoom/x folder made on demand, with y as its name.
            tile.fill((x + y) % 2 ? QColor(232, 229, 216) : QColor(210, 226, 204));
            const std::string path = folder.makeFolder("tiles/15/" + std::to_string(x)) + "/" +
                                     std::to_string(y) + ".png";
            tile.save(QString::fromStdString(path));
        }
    }
}

} // namespace

class MapWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void pageFunctions_data();
    void pageFunctions();
    void pageButtonsCallBack_data();
    void pageButtonsCallBack();
    void zoomCallbackCarriesBothValues();
    void pageWithoutSecondMapLacksZoomAndMode();
    void callsWithoutDocumentAreSkipped();
    void switchingByThePageAndTheCloseButton();
    void otherNavigationsAreCancelled();
    void lockButtonsAndMainWindowMoves();
    void followTimerMovesTheMarker();
    void pageFilesGoAfterTheSmallPageIsReady();
    void keysActOnTheMainWindow();
    void reportMapPreparation();
    void noMapWithoutTheLibrary();
    void leafletDrawsLocalTiles();
    void googleAndDaumAdapters();
};

// setup sets page variables before the call. calls lists, in order, what the map libraries were
// asked, with "0:" and "1:" naming the two maps. check is a page expression that must be true
// afterwards.
void MapWindowsTest::pageFunctions_data() {
    QTest::addColumn<QString>("setup"); // script run first
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("calls"); // what the map library was asked
    QTest::addColumn<QString>("check");     // true afterwards
    // moveMap always moves the marker on both maps, and pans only when map_scroll is 1. The page
    // passes numbers, so "37.501690" is logged as 37.50169.
    QTest::newRow("moveMap follows")
        << "map_marker = 1; map_scroll = 1;"
        << "moveMap" << QStringList{"37.501690", "126.789332"}
        << QStringList{"0:marker 37.50169,126.789332", "1:marker 37.50169,126.789332",
                       "0:panTo 37.50169,126.789332", "1:panTo 37.50169,126.789332"}
        << "true";
    QTest::newRow("moveMap without follow")
        << "map_marker = 1; map_scroll = 0;"
        << "moveMap" << QStringList{"37.5", "127"}
        << QStringList{"0:marker 37.5,127", "1:marker 37.5,127"} << "true";
    QTest::newRow("moveMap marker hidden")
        << "map_marker = 0; map_scroll = 1;"
        << "moveMap" << QStringList{"37.5", "127"}
        << QStringList{"0:marker 37.5,127", "1:marker 37.5,127"} << "true";
    QTest::newRow("centerMap") << ""
                               << "centerMap" << QStringList{"37.5016902", "126.789332"}
                               << QStringList{"0:setCenter 37.5016902,126.789332",
                                              "1:setCenter 37.5016902,126.789332"}
                               << "true";
    QTest::newRow("setMarker on") << ""
                                  << "setMarker" << QStringList{"1"}
                                  << QStringList{"0:markerVisible true", "1:markerVisible true"}
                                  << "map_marker == 1";
    QTest::newRow("setMarker off")
        << ""
        << "setMarker" << QStringList{"0"}
        << QStringList{"0:markerVisible false", "1:markerVisible false"} << "map_marker == 0";
    QTest::newRow("changeZoom") << ""
                                << "changeZoom" << QStringList{"12", "4"}
                                << QStringList{"0:setZoom 12", "1:setZoom 4"} << "true";
    QTest::newRow("changeMapStyle hybrid")
        << ""
        << "changeMapStyle" << QStringList{"1"} << QStringList{"0:setStyle 1", "1:setStyle 1"}
        << "map_style == 1 && getComputedStyle(btnChangeSatellite).display == 'none'";
    QTest::newRow("changeMapStyle road")
        << ""
        << "changeMapStyle" << QStringList{"0"} << QStringList{"0:setStyle 0", "1:setStyle 0"}
        << "map_style == 0 && getComputedStyle(btnChangeSatellite).display != 'none'";
    // Switching the mode asks the libraries nothing. It hides the first map's canvas and the
    // button for the second map.
    QTest::newRow("changeMapMode second")
        << ""
        << "changeMapMode" << QStringList{"1"} << QStringList{}
        << "map_mode == 1 && map_google_canvas.style.visibility == 'hidden' && "
           "getComputedStyle(btnChangeMapDaum).display == 'none'";
    QTest::newRow("changeMapScroll off")
        << ""
        << "changeMapScroll" << QStringList{"0"} << QStringList{}
        << "map_scroll == 0 && getComputedStyle(btnScrollOff).display == 'none'";
    // setLargeMapOptions sets zoom 15 on the first map and adds a zoom control to the second. It
    // hides the page's zoom and large-map buttons and leaves the small-map button shown.
    QTest::newRow("setLargeMapOptions")
        << ""
        << "setLargeMapOptions" << QStringList{}
        << QStringList{"0:setOptions 15 true", "1:addZoomControl"}
        << "['btnZoomIn', 'btnZoomOut', 'btnLargeMap'].every(function(id) {"
           " return getComputedStyle(document.getElementById(id)).display == 'none'; })"
           " && getComputedStyle(btnSmallMap).display != 'none'";
    // Every id listed in kivo_buttons must end up hidden.
    QTest::newRow("setPrintMapOptions")
        << ""
        << "setPrintMapOptions" << QStringList{} << QStringList{}
        << "kivo_buttons.every(function(id) {"
           " return getComputedStyle(document.getElementById(id)).display == 'none'; })";
    QTest::newRow("drawRoute") << ""
                               << "drawRoute"
                               << QStringList{"37.500000,126.750000;37.250000,126.500000"}
                               << QStringList{"0:route [[37.5,126.75],[37.25,126.5]]",
                                              "1:route [[37.5,126.75],[37.25,126.5]]"}
                               << "true";
}

// Runs on the large window of the Korean page. takeCalls first drops the calls made by setup and
// by loading, so only the function's own calls are compared, in order.
void MapWindowsTest::pageFunctions() {
    QFETCH(QString, setup);
    QFETCH(QString, function);
    QFETCH(QStringList, args);
    QFETCH(QStringList, calls);
    QFETCH(QString, check);
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    CLargeMapDlg& window = maps.large();
    evaluate(pageOf(window), setup);
    takeCalls(window);
    QVERIFY(window.webPage().CallScript(function, args));
    QCOMPARE(takeCalls(window), calls);
    QVERIFY2(evaluate(pageOf(window), check).toBool(), qPrintable(check));
}

// Clicking each button makes the page report the new value, which must land in the named field of
// the shared view.
void MapWindowsTest::pageButtonsCallBack_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("satellite") << "btnChangeSatellite"
                               << "mapStyle"
                               << "1";
    QTest::newRow("road") << "btnChangeNormal"
                          << "mapStyle"
                          << "0";
    QTest::newRow("stop following") << "btnScrollOff"
                                    << "mapScroll"
                                    << "0";
    QTest::newRow("follow") << "btnScrollOn"
                            << "mapScroll"
                            << "1";
    QTest::newRow("second map") << "btnChangeMapDaum"
                                << "mapMode"
                                << "1";
    QTest::newRow("first map") << "btnChangeMapGoogle"
                               << "mapMode"
                               << "0";
}

void MapWindowsTest::pageButtonsCallBack() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, value);
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    MapViewState& view = maps.shared.view;
    // Start from the other value, so the callback is seen to arrive.
    const std::string other = value == "1" ? "0" : "1";
    view.mapStyle = view.mapScroll = view.mapMode = other;
    // The click happens in the small page, and the window reads the resulting callback into the
    // shared view.
    evaluate(pageOf(maps.small()), QString("document.getElementById('%1').click()").arg(button));
    const auto current = [&] {
        return QString::fromStdString(field == "mapStyle"    ? view.mapStyle
                                      : field == "mapScroll" ? view.mapScroll
                                                             : view.mapMode);
    };
    QTRY_COMPARE_WITH_TIMEOUT(current(), value, kPageTimeoutMs);
    // The page is still on _map.html, so the callback navigation was cancelled rather than
    // followed.
    QCOMPARE(maps.small().browser()->url().fileName(), QString("_map.html"));
}

void MapWindowsTest::zoomCallbackCarriesBothValues() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    // After these two zoom events the shared view holds both values, zoom "12" and level "4".
    evaluate(pageOf(maps.small()), "standinZoom(1, 4); standinZoom(0, 12)");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.googleZoom, std::string("12"), kPageTimeoutMs);
    QCOMPARE(maps.shared.view.daumLevel, std::string("4"));
    // The page's own zoom buttons: the first map's zoom, or the second map's level.
    evaluate(pageOf(maps.small()), "btnZoomIn.click()");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.googleZoom, std::string("13"), kPageTimeoutMs);
    // In mode 1 the zoom-in button lowers the second map's level from 4 to 3, and zoom-out raises
    // it back to 4. googleZoom stays at 13.
    evaluate(pageOf(maps.small()), "map_mode = 1; btnZoomIn.click()");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.daumLevel, std::string("3"), kPageTimeoutMs);
    evaluate(pageOf(maps.small()), "btnZoomOut.click()");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.daumLevel, std::string("4"), kPageTimeoutMs);
    QCOMPARE(maps.shared.view.googleZoom, std::string("13"));
}

// The English page has neither changeZoom nor changeMapMode, so CallScript returns false for them
// without touching lastError. A style change reaches only map 0.
void MapWindowsTest::pageWithoutSecondMapLacksZoomAndMode() {
    MapsFixture maps(1);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    CSmallMapDlg& window = maps.small();
    takeCalls(window);
    const QString errorBefore = window.webPage().lastError();
    QVERIFY(!window.webPage().CallScript("changeZoom", "12", "4"));
    QVERIFY(!window.webPage().CallScript("changeMapMode", "1"));
    QCOMPARE(window.webPage().lastError(), errorBefore);
    QVERIFY(window.webPage().CallScript("changeMapStyle", "1"));
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.mapStyle, std::string("1"), kPageTimeoutMs);
    QCOMPARE(takeCalls(window), QStringList{"0:setStyle 1"});
    // Zooming the map sends nothing back; the mode stays on the first map.
    evaluate(pageOf(window), "standinZoom(0, 9)");
    // The scroll callback arriving shows that the earlier zoom event was handled. That event left
    // googleZoom at its default "15" and mapMode at "0".
    QVERIFY(window.webPage().CallScript("changeMapScroll", "0"));
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.mapScroll, std::string("0"), kPageTimeoutMs);
    QCOMPARE(maps.shared.view.googleZoom, std::string("15"));
    QCOMPARE(maps.shared.view.mapMode, std::string("0"));
    QVERIFY(
        evaluate(pageOf(window), "document.getElementById('map_daum_canvas') === null").toBool());
}

// A CWebPage with no document fails its call with the error text "Cannot GetScript", and attaching
// a null document fails with "NULL pointer".
void MapWindowsTest::callsWithoutDocumentAreSkipped() {
    CWebPage bridge;
    QVERIFY(!bridge.CallScript("moveMap", "37.5", "127"));
    QCOMPARE(bridge.lastError(), QString("JSCall Error:\nCannot GetScript"));
    QVERIFY(!bridge.AttachDocument(nullptr, {}));
    QCOMPARE(bridge.lastError(), QString("JSCall Error:\nNULL pointer"));

    MapsFixture maps(0);
    // Still loading: the call is skipped without error.
    QVERIFY(!maps.small().callPage("setMarker", {"1"}));
    QVERIFY(maps.small().webPage().lastError().isEmpty());
    QVERIFY(!maps.small().pageReady());
    QCOMPARE(maps.small().browser()->size(), QSize(0, 0)); // nothing half-loaded shows
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    // Once ready, the small browser fills its 300x150 window less 3 px on each side. The capture
    // browser overhangs its 300x450 window by 2 px on each side.
    QCOMPARE(maps.small().browser()->geometry(), QRect(3, 3, 294, 144));
    QCOMPARE(maps.large().browser()->geometry(), QRect(3, 41, 495, 556));
    QCOMPARE(maps.windows->captureMap().browser()->geometry(), QRect(-2, -2, 304, 454));
    // The shared count reads 2 here, although all three pages are ready.
    QCOMPARE(maps.shared.mapPagesLoaded, 2);
    // Ready pages hide their markers.
    QVERIFY(evaluate(pageOf(maps.small()), "map_marker == 0").toBool());
}

// The main window is at (620, 80). The small map is placed at (630, 122), and after the page's
// large-map button the large one appears at x = 620 - 501 = 119.
void MapWindowsTest::switchingByThePageAndTheCloseButton() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    maps.windows->rules().placeAtStart(maps.main.geometry().topLeft());
    QVERIFY(maps.small().isVisible());
    QCOMPARE(maps.small().geometry(), QRect(630, 122, 300, 150));

    evaluate(pageOf(maps.small()), "btnLargeMap.click()");
    QTRY_VERIFY_WITH_TIMEOUT(maps.large().isVisible(), kPageTimeoutMs);
    QVERIFY(!maps.small().isVisible());
    QCOMPARE(maps.shared.view.largeMap, std::string("1"));
    QCOMPARE(maps.large().geometry(), QRect(119, 80, 500, 600));
    // The first show gives the large page its own controls.
    QTRY_VERIFY_WITH_TIMEOUT(!shownInPage(maps.large(), "btnLargeMap"), kPageTimeoutMs);
    QVERIFY(shownInPage(maps.large(), "btnSmallMap"));

    evaluate(pageOf(maps.large()), "btnSmallMap.click()");
    QTRY_VERIFY_WITH_TIMEOUT(maps.small().isVisible(), kPageTimeoutMs);
    QVERIFY(!maps.large().isVisible());
    QCOMPARE(maps.shared.view.largeMap, std::string("0"));

    maps.windows->rules().switchToLarge(maps.main.geometry().topLeft());
    // The close button is found by an objectName made from kMapCloseId. Its click switches back at
    // once, with no waiting.
    auto* close = maps.large().findChild<QAbstractButton*>(QString::number(kMapCloseId));
    QVERIFY(close && close->isVisible());
    QCOMPARE(close->geometry(), QRect(462, 10, 24, 16));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(maps.small().isVisible() && !maps.large().isVisible());
    QCOMPARE(maps.shared.view.largeMap, std::string("0"));
}

// Three navigations, then a scroll callback. When that callback arrives the earlier navigations
// were handled, and the page is still _map.html with its functions defined, so none of them
// reloaded it.
void MapWindowsTest::otherNavigationsAreCancelled() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    maps.windows->rules().placeAtStart(maps.main.geometry().topLeft());
    // A wrong-window switch, a link and another page, then a callback to know they were read.
    for (const char* target :
         {"changeSmallMap", "https://www.openstreetmap.org/copyright", "other.html"}) {
        evaluate(pageOf(maps.small()), QString("window.location.href = '%1'").arg(target));
    }
    evaluate(pageOf(maps.small()), "changeMapScroll(0)");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.mapScroll, std::string("0"), kPageTimeoutMs);
    QCOMPARE(maps.small().browser()->url().fileName(), QString("_map.html"));
    QVERIFY(evaluate(pageOf(maps.small()), "typeof moveMap == 'function'").toBool());
    QVERIFY(maps.small().isVisible() && !maps.large().isVisible());
    QCOMPARE(maps.shared.view.largeMap, std::string("0"));
}

void MapWindowsTest::lockButtonsAndMainWindowMoves() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    maps.windows->rules().switchToLarge(maps.main.geometry().topLeft());
    // The lock and unlock buttons are found by objectNames made from their ids, and only one of
    // the two is visible at a time.
    auto* lock = maps.large().findChild<QAbstractButton*>(QString::number(kMapLockId));
    auto* unlock = maps.large().findChild<QAbstractButton*>(QString::number(kMapUnlockId));
    QVERIFY(lock->isVisible() && !unlock->isVisible());
    QCOMPARE(lock->geometry(), QRect(16, 6, 52, 25));

    const auto mainAt = [&] { return maps.main.geometry().topLeft(); };
    maps.main.move(700, 90);
    // While the large map is locked, it follows the main window with its top-left 501 px to the
    // left of the main window's.
    QTRY_COMPARE(maps.large().pos(), mainAt() - QPoint(501, 0));
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(!lock->isVisible() && unlock->isVisible());
    const QPoint unlockedAt = maps.large().pos();
    maps.main.move(720, 95);
    // Waits until the main window's move has landed, so the check that the large map stayed is not
    // made too early.
    QTRY_COMPARE(maps.main.pos(), QPoint(720, 95));
    QCOMPARE(maps.large().pos(), unlockedAt); // unlocked: it stays
    // Unlocked, a free spot of the frame drags the window.
    QTest::mousePress(&maps.large(), Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(&maps.large(), QPoint(230, 40));
    QTest::mouseRelease(&maps.large(), Qt::LeftButton, {}, QPoint(230, 40));
    QTRY_COMPARE(maps.large().pos(), unlockedAt + QPoint(30, 20));
    QTest::mouseClick(unlock, Qt::LeftButton);
    QVERIFY(lock->isVisible() && !unlock->isVisible());
    QCOMPARE(maps.large().pos(), mainAt() - QPoint(501, 0)); // locked again: back beside it
    QTest::mousePress(&maps.large(), Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(&maps.large(), QPoint(230, 40));
    QTest::mouseRelease(&maps.large(), Qt::LeftButton, {}, QPoint(230, 40));
    QCOMPARE(maps.large().pos(), mainAt() - QPoint(501, 0)); // locked: no drag

    maps.windows->rules().switchToSmall(mainAt());
    maps.main.move(640, 60);
    // The small map keeps following the main window at main + (10, 42).
    QTRY_COMPARE(maps.small().pos(), mainAt() + QPoint(10, 42));
}

void MapWindowsTest::followTimerMovesTheMarker() {
    MapsFixture maps(1);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    takeCalls(maps.small());
    // setRecording sends the route to the page with the zero fix dropped. The English page has
    // only map 0.
    maps.windows->setRecording(3, {{37.5, 126.75}, {0, 0}, {37.25, 126.5}, {37.125, 126.25}});
    QCOMPARE(waitForCalls(maps.small(), 1),
             QStringList{"0:route [[37.5,126.75],[37.25,126.5],[37.125,126.25]]"});
    int second = 0;
    // The callback gives the current second and counts 0, 1, 2 and so on, one per call.
    maps.windows->startFollow([&second] { return second++; });
    QVERIFY(maps.windows->following());
    const QStringList moves = waitForCalls(maps.small(), 3);
    maps.windows->stopFollow();
    // Second 1 has no fix: the marker stays; the marker is hidden, so the map does not pan.
    QCOMPARE(moves.mid(0, 3), (QStringList{"0:marker 37.5,126.75", "0:marker 37.25,126.5",
                                           "0:marker 37.125,126.25"}));
}

void MapWindowsTest::pageFilesGoAfterTheSmallPageIsReady() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    // The files are still there when the pages turn ready, and they are removed soon after.
    QVERIFY(fs::exists(fs::path(maps.folder.path()) / "_map.html"));
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(fs::path(maps.folder.path()) / "_map.html"),
                             kPageTimeoutMs);
    for (const std::string& name : mapPageFiles()) {
        QVERIFY2(!fs::exists(fs::path(maps.folder.path()) / name), name.c_str());
    }
    // The loaded pages keep working.
    takeCalls(maps.large());
    QVERIFY(maps.large().callPage("setMarker", {"1"}));
    QCOMPARE(takeCalls(maps.large()),
             (QStringList{"0:markerVisible true", "1:markerVisible true"}));
    // The capture page still answers after its files are gone.
    maps.windows->captureMap().prepareForReport({37.5, 127.0});
    QVERIFY(waitForCalls(maps.windows->captureMap(), 1).contains("0:marker 37.5,127"));
}

void MapWindowsTest::keysActOnTheMainWindow() {
    MapsFixture maps(1);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    maps.windows->rules().placeAtStart(maps.main.geometry().topLeft());
    QSignalSpy keys(maps.windows.get(), &CMapWindows::keyCommand);
    // The keys go to the dialog and to its browser's focus proxy. A null proxy is skipped.
    QWidget* targets[] = {&maps.small(), maps.small().browser()->focusProxy()};
    for (QWidget* target : targets) {
        if (target == nullptr) {
            continue;
        }
        for (const Qt::Key key :
             {Qt::Key_Escape, Qt::Key_Space, Qt::Key_A, Qt::Key_Return, Qt::Key_1, Qt::Key_2}) {
            QTest::keyClick(target, key);
        }
    }
    QVERIFY(maps.small().isVisible()); // Escape leaves it open
    QList<int> pressed;
    for (const auto& args : keys) {
        pressed.push_back(args.at(0).toInt());
    }
    // Escape and A are not forwarded, while Space, Return, 1 and 2 are emitted in that order. Each
    // target sends the same four, so the total is a multiple of 4.
    QCOMPARE(pressed.mid(0, 4), (QList<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_1, Qt::Key_2}));
    QCOMPARE(pressed.size() % 4, 0);
}

void MapWindowsTest::reportMapPreparation() {
    MapsFixture maps(0);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    CCaptureMapDlg& capture = maps.windows->captureMap();
    // The capture window is 300x450 at zero opacity.
    QCOMPARE(capture.size(), QSize(300, 450));
    QCOMPARE(capture.windowOpacity(), 0.0);
    maps.shared.view = {"0", "13", "6", "1", "0", "0", "0"};
    takeCalls(capture);
    // From this state, prepareForReport marks and pans both maps to the given fix, sets zoom 13
    // and level 6, sets style 1, and shows the markers.
    capture.prepareForReport({37.5, 127.0});
    QCOMPARE(waitForCalls(capture, 10),
             (QStringList{"0:marker 37.5,127", "1:marker 37.5,127", "0:panTo 37.5,127",
                          "1:panTo 37.5,127", "0:setZoom 13", "1:setZoom 6", "0:setStyle 1",
                          "1:setStyle 1", "0:markerVisible true", "1:markerVisible true"}));
    QVERIFY(evaluate(pageOf(capture), "kivo_buttons.every(function(id) {"
                                      " return getComputedStyle(document.getElementById(id))"
                                      ".display == 'none'; })")
                .toBool());
    // The report window reads no callback: the shared state is as it was.
    QCOMPARE(maps.shared.view.googleZoom, std::string("13"));
    QCOMPARE(maps.shared.view.mapMode, std::string("0"));
}

void MapWindowsTest::noMapWithoutTheLibrary() {
    // With standin_force_missing set ahead of the provider script, the page shows its "No Map"
    // element. Its functions still return true, and the scroll button still calls back and hides
    // itself.
    MapsFixture maps(0, "var standin_force_missing = 1;\n" + standinScript());
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    CSmallMapDlg& window = maps.small();
    QCOMPARE(evaluate(pageOf(window), "map_google_canvas_no_map.textContent").toString(),
             QString("No Map"));
    QVERIFY(shownInPage(window, "map_google_canvas_no_map"));
    QVERIFY(window.callPage("moveMap", {"37.5", "127"}));
    QVERIFY(window.callPage("changeZoom", {"12", "4"}));
    evaluate(pageOf(window), "btnScrollOff.click()");
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.mapScroll, std::string("0"), kPageTimeoutMs);
    QVERIFY(!shownInPage(window, "btnScrollOff"));
}

void MapWindowsTest::leafletDrawsLocalTiles() {
    kivo::test::TempFolder tiles;
    makeTiles(tiles);
    for (const bool withTiles : {true, false}) {
        kivo::app::MapSettings settings;
        // The "none/" variant points at a folder with no tiles.
        settings.tiles =
            (withTiles ? tiles.path() : tiles.path() + "none/") + "tiles/{z}/{x}/{y}.png";
        // An empty provider script leaves the page to Leaflet with the tile template from the
        // settings.
        MapsFixture maps(1, "", settings);
        QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
        maps.windows->rules().placeAtStart(maps.main.geometry().topLeft());
        CSmallMapDlg& window = maps.small();
        if (withTiles) {
            QTRY_VERIFY_WITH_TIMEOUT(
                evaluate(pageOf(window), "document.querySelectorAll('.leaflet-tile-loaded').length")
                        .toInt() > 0,
                kPageTimeoutMs);
            QVERIFY(!shownInPage(window, "map_google_canvas_no_map"));
            QVERIFY(evaluate(pageOf(window),
                             "document.querySelector('.leaflet-control-attribution')"
                             ".textContent.indexOf('OpenStreetMap') >= 0")
                        .toBool());
        } else {
            // With no tiles found, the "No Map" element is shown.
            QTRY_VERIFY_WITH_TIMEOUT(shownInPage(window, "map_google_canvas_no_map"),
                                     kPageTimeoutMs);
        }
        // No satellite template: no style button.
        QVERIFY(!shownInPage(window, "btnChangeSatellite"));
        QVERIFY(!shownInPage(window, "btnChangeNormal"));
        QVERIFY(window.callPage("moveMap", {"37.501690", "126.789332"}));
    }
}

// The Google and Daum adapters of the page against a stand-in library at their script address:
// each page function reaches both libraries, their zoom events come back as the page's
// callback, and the keys travel only in the script addresses.
void MapWindowsTest::googleAndDaumAdapters() {
    const std::string script =
        QUrl::fromLocalFile(KIVO_TEST_DATA "/map/standin_google_daum.js").toString().toStdString();
    kivo::app::MapSettings settings;
    // Both providers load the same local script file, each with its own key.
    settings.googleScript = script;
    settings.googleKey = "google key&1";
    settings.daumScript = script;
    settings.daumKey = "daum-key";
    MapsFixture maps(0, "", settings);
    QTRY_VERIFY_WITH_TIMEOUT(maps.ready(), kPageTimeoutMs);
    CSmallMapDlg& window = maps.small();
    const QStringList sources =
        evaluate(pageOf(window), "Array.prototype.map.call(document.scripts,"
                                 " function(s) { return s.src; })")
            .toStringList();
    // The Google key is percent-encoded, so "google key&1" becomes "google%20key%261". The Daum
    // key is added with "?apikey=" because this address holds no '?'.
    QVERIFY(sources.contains(QString::fromStdString(script) + "?key=google%20key%261"));
    QVERIFY(sources.contains(QString::fromStdString(script) + "?apikey=daum-key"));
    QVERIFY(!sources.join(' ').contains("leaflet"));
    // kivo_config as JSON contains no "key" text, so the keys appear only in the script addresses.
    QVERIFY(evaluate(pageOf(window), "JSON.stringify(kivo_config).indexOf('key') < 0").toBool());
    QVERIFY(!shownInPage(window, "map_google_canvas_no_map"));

    const QStringList created = takeCalls(window);
    // The first map starts at zoom 15 with ROADMAP and the second at level 5, both at the default
    // centre.
    QVERIFY2(created.contains("google:Map map_google_canvas 15 37.5016902,126.789332 ROADMAP"),
             qPrintable(created.join(" | ")));
    QVERIFY2(created.contains("daum:Map map_daum_canvas 5 37.5016902,126.789332"),
             qPrintable(created.join(" | ")));

    const struct {
        const char* function;
        std::vector<std::string> args;
        QStringList calls; // among what the libraries were asked
    } cases[] = {
        {"moveMap", {"37.5", "127"}, {"google:marker 37.5,127", "daum:marker 37.5,127"}},
        {"changeMapStyle", {"1"}, {"google:setMapTypeId HYBRID", "daum:setMapTypeId HYBRID"}},
        {"changeMapStyle", {"0"}, {"google:setMapTypeId ROADMAP", "daum:setMapTypeId ROADMAP"}},
        {"changeZoom", {"12", "4"}, {"google:setZoom 12", "daum:setLevel 4"}},
        {"centerMap",
         {"37.25", "126.5"},
         {"google:setCenter 37.25,126.5", "daum:setCenter 37.25,126.5"}},
        {"setMarker", {"0"}, {"google:markerVisible false", "daum:markerVisible false"}},
    };
    for (const auto& c : cases) {
        QVERIFY2(window.callPage(c.function, c.args), c.function);
        // Waits for at least as many calls as listed, then checks only that each listed call is
        // present, because the libraries can be asked more.
        const QStringList calls = waitForCalls(window, static_cast<int>(c.calls.size()));
        for (const QString& call : c.calls) {
            QVERIFY2(calls.contains(call), qPrintable(call + " in " + calls.join(" | ")));
        }
    }
    // The libraries' zoom events reach the viewer as the page's zoom callback.
    QTRY_COMPARE_WITH_TIMEOUT(maps.shared.view.googleZoom, std::string("12"), kPageTimeoutMs);
    QCOMPARE(maps.shared.view.daumLevel, std::string("4"));

    // A route drawn through the rules reaches both libraries as a Polyline.
    maps.windows->rules().drawRoute({{37.5, 127.0}, {37.6, 127.1}});
    const QStringList route = waitForCalls(window, 2);
    QVERIFY2(route.contains("google:Polyline 37.5,127 37.6,127.1") &&
                 route.contains("daum:Polyline 37.5,127 37.6,127.1"),
             qPrintable(route.join(" | ")));
}

int main(int argc, char** argv) {
    // Runs before the QApplication is created, and QTest::qExec then runs each private slot.
    prepareWebEngine();
    QApplication app(argc, argv);
    MapWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "map_windows_test.moc"
