/*
 * Unit tests for the map layer that run without a browser. They cover how navigation URLs from the
 * map page change the stored MapViewState, how GPS fixes become marker and route arguments, and
 * how the page HTML and the provider choice follow from MapSettings and a language index. They
 * also cover how the page files are written to a folder and removed, and how MapWindowRules
 * places, shows, locks and feeds the small and large map windows. The rules drive two FakeWindow
 * objects that record placement, visibility, the enabled and locked flags, and each page call, so
 * every check compares those records. Each test builds its own MapSharedState and windows, so no
 * state carries from one test to the next.
 */
#include "map/map_bridge.h"
#include "map/map_page.h"
#include "map/map_window_rules.h"
#include "tests/support/temp_folder.h"

#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

using namespace kivo::map;
using kivo::drivedata::GpsFix;
namespace fs = std::filesystem;

// QTest::addColumn and QFETCH can hold these enums in data rows only after they are declared as
// metatypes.
Q_DECLARE_METATYPE(kivo::map::MapWindowKind)
Q_DECLARE_METATYPE(kivo::map::NavigationOutcome)

namespace {

// A map window that writes down what the rules do to it.
class FakeWindow : public MapWindowPort {
public:
    void placeWindow(const QRect& r) override { place = r; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    bool windowShown() const override { return shown; }
    void enableWindow(bool on) override { enabled = on; }
    // Joins the function and its arguments with spaces, so callPage("changeZoom", {"15", "3"}) is
    // recorded as "changeZoom 15 3". It always returns true, so the rules treat every call as
    // delivered.
    bool callPage(std::string_view function, const std::vector<std::string>& args) override {
        std::string call(function);
        for (const std::string& arg : args) {
            call += " " + arg;
        }
        calls.push_back(call);
        return true;
    }
    void showLocked(bool on) override { locked = on; }

    QRect place;
    bool shown = false;
    bool enabled = true;
    // Starts true, so only a showLocked(false) call makes it read false.
    bool locked = true;
    std::vector<std::string> calls;
};

// Top-left corner of the main window, used by the placement tests. The small map lands at kMain +
// (10, 42), which gives (610, 142). The large map lands at x = 600 - 501 = 99 with the same y.
const QPoint kMain{600, 100};

// These are the five calls a page gets when it is synced from a default MapSharedState: zoom 15
// and level 3, following on, style 0, mode 0, then the marker. Tests patch single entries, for
// example index 2 when the style is "1".
std::vector<std::string> syncCalls(const std::string& marker = "1") {
    return {"changeZoom 15 3", "changeMapScroll 1", "changeMapStyle 0", "changeMapMode 0",
            "setMarker " + marker};
}

} // namespace

class MapCoreTest : public QObject {
    Q_OBJECT
private slots:
    void navigation_data();
    void navigation();
    void markerPositions_data();
    void markerPositions();
    void route();
    void pageVariants_data();
    void pageVariants();
    void providerChoice();
    void settingsCannotEndTheScript();
    void pageFilesWrittenAndDeleted();
    void aFileThatCannotBeWrittenIsSkipped();
    void privateTempFolder();
    void startShowsTheSmallMapByTheSetting();
    void mapButtonTogglesTheCurrentWindow();
    void switchingAndLocking();
    void movingTheMainWindow();
    void markerFollowAndFolderReset();
    void smallMapOutOfTheWayForTheReport();
};

// Each row gives the window the navigation happens in, the URL, the expected outcome, and which
// MapViewState field should change and to what. An empty field means the whole state must stay as
// it was.
void MapCoreTest::navigation_data() {
    QTest::addColumn<MapWindowKind>("window");
    QTest::addColumn<QString>("url");
    QTest::addColumn<NavigationOutcome>("outcome");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    const auto S = MapWindowKind::Small;
    const auto L = MapWindowKind::Large;
    using O = NavigationOutcome;
    QTest::newRow("page loads") << S << "file:///run/kivo/_map.html" << O::LoadPage << ""
                                << "";
    // The page's own file name is matched regardless of letter case.
    QTest::newRow("page in capitals") << L << "file:///run/kivo/_MAP.HTML" << O::LoadPage << ""
                                      << "";
    // A switch request succeeds only from the other window. Asking for the window already in use
    // is cancelled and leaves largeMap unchanged.
    QTest::newRow("large from small")
        << S << "file:///run/kivo/changeLargeMap" << O::ShowLargeMap << "largeMap"
        << "1";
    QTest::newRow("small from large")
        << L << "file:///run/kivo/changeSmallMap" << O::ShowSmallMap << "largeMap"
        << "0";
    QTest::newRow("large in large") << L << "file:///run/kivo/changeLargeMap" << O::Cancelled << ""
                                    << "";
    QTest::newRow("small in small") << S << "file:///run/kivo/changeSmallMap" << O::Cancelled << ""
                                    << "";
    // A zoom URL carries both zoom values joined by '&'. For example, "12&4" stores googleZoom
    // "12" and daumLevel "4".
    QTest::newRow("zoom") << S << "changezoom:12&4" << O::StateStored << "zoom"
                          << "12&4";
    QTest::newRow("scroll") << L << "changescroll:0" << O::StateStored << "mapScroll"
                            << "0";
    QTest::newRow("style") << S << "changestyle:1" << O::StateStored << "mapStyle"
                           << "1";
    QTest::newRow("mode") << L << "changemode:1" << O::StateStored << "mapMode"
                          << "1";
    // Links inside the map and any other page are cancelled, so the browser never leaves the map
    // page.
    QTest::newRow("link in the map")
        << S << "https://www.openstreetmap.org/copyright" << O::Cancelled << ""
        << "";
    QTest::newRow("other page") << S << "file:///run/kivo/other.html" << O::Cancelled << ""
                                << "";
}

// The state starts with largeMap matching the window, and the expected state is a copy with one
// field patched. Because the whole struct is compared, a change to any other field by
// applyNavigation fails the row.
void MapCoreTest::navigation() {
    QFETCH(MapWindowKind, window);
    QFETCH(QString, url);
    QFETCH(NavigationOutcome, outcome);
    QFETCH(QString, field);
    QFETCH(QString, value);
    MapViewState state;
    state.largeMap = window == MapWindowKind::Small ? "0" : "1";
    MapViewState expected = state;
    if (field == "largeMap") {
        expected.largeMap = value.toStdString();
    } else if (field == "zoom") {
        // section('&', 0, 0) takes the text before the first '&' and section 1 takes the text
        // after it, so "12&4" becomes "12" and "4".
        expected.googleZoom = value.section('&', 0, 0).toStdString();
        expected.daumLevel = value.section('&', 1, 1).toStdString();
    } else if (field == "mapScroll") {
        expected.mapScroll = value.toStdString();
    } else if (field == "mapStyle") {
        expected.mapStyle = value.toStdString();
    } else if (field == "mapMode") {
        expected.mapMode = value.toStdString();
    }
    QCOMPARE(applyNavigation(window, url.toStdString(), state), outcome);
    QVERIFY(state == expected);
}

// Coordinates come back with six decimals, so 37.5016902 becomes "37.501690". A zero latitude or
// longitude counts as no fix, and markerPosition then returns nothing.
void MapCoreTest::markerPositions_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("expected"); // empty: no move
    QTest::newRow("default centre") << 37.5016902 << 126.789332 << "37.501690 126.789332";
    QTest::newRow("south and west") << -33.8688 << -151.2093 << "-33.868800 -151.209300";
    QTest::newRow("latitude 0") << 0.0 << 126.789332 << "";
    QTest::newRow("longitude 0") << 37.5 << 0.0 << "";
}

void MapCoreTest::markerPositions() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, expected);
    const auto position = markerPosition({latitude, longitude});
    if (expected.isEmpty()) {
        QVERIFY(!position);
    } else {
        QVERIFY(position);
        QCOMPARE(QString::fromStdString(position->latitude + " " + position->longitude), expected);
    }
}

// The fixes with a zero coordinate are dropped and the repeated fix appears once. Five fixes
// therefore give two points, written "lat,lon" with six decimals and joined by ';'. No fixes give
// an empty string.
void MapCoreTest::route() {
    const std::vector<GpsFix> fixes = {
        {0, 0}, {37.5, 126.75}, {37.5, 126.75}, {37.25, 0}, {37.5, 126.5},
    };
    QCOMPARE(QString::fromStdString(routeArgument(fixes)),
             QString("37.500000,126.750000;37.500000,126.500000"));
    QCOMPARE(QString::fromStdString(routeArgument({})), QString());
}

// Language index 0 gives the Korean page, which carries the second map; indexes 1 and 4 give the
// page without it.
void MapCoreTest::pageVariants_data() {
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<bool>("korean");
    QTest::newRow("Korean") << 0 << true;
    QTest::newRow("English") << 1 << false;
    QTest::newRow("Russian") << 4 << false;
}

void MapCoreTest::pageVariants() {
    QFETCH(int, languageIndex);
    QFETCH(bool, korean);
    const QString page = QString::fromStdString(
        mapPageHtml(mapPageOptions(kivo::app::MapSettings{}, languageIndex)));
    // Each of these parts belongs to the second map and must be present exactly when the page is
    // Korean.
    for (const char* part :
         {"id=\"map_daum_canvas\"", "var map_daum", "var marker_daum", "function changeZoom(",
          "function changeMapMode(", "id=\"btnChangeMapGoogle\"", "id=\"btnChangeMapDaum\"",
          "changeZoom:"}) {
        QVERIFY2(page.contains(part) == korean, part);
    }
    // These parts must be in every variant. "{{" and "}}" must be absent from every variant, so
    // leftover double braces fail the test.
    for (const char* part : {"function moveMap(",
                             "function centerMap(",
                             "function setMarker(",
                             "function changeMapStyle(",
                             "function changeMapScroll(",
                             "function setLargeMapOptions(",
                             "function setPrintMapOptions(",
                             "function setZoomIn(",
                             "function setZoomOut(",
                             "function changeMapSize(",
                             "function printMap(",
                             "function drawRoute(",
                             "var map_marker",
                             "var map_mode",
                             "var map_style",
                             "var map_scroll",
                             "var map_google",
                             "var marker_google",
                             "var google_smallMapOptions",
                             "var google_largeMapOptions",
                             "onload=\"Init()\"",
                             "id=\"btnSmallMap\"",
                             "id=\"btnLargeMap\"",
                             "#btnSmallMap2",
                             "{{",
                             "}}"}) {
        const bool wanted = QByteArray(part) != "{{" && QByteArray(part) != "}}";
        QVERIFY2(page.contains(part) == wanted, part);
    }
    // Style buttons at the right edge on the page without the second map.
    QVERIFY(page.contains(korean ? "#btnChangeNormal { top: 2px; right: 27px; }"
                                 : "#btnChangeNormal { top: 2px; right: 2px; }"));
    // On the Korean page each style button sits 25 px further from the right edge. btnScrollOn is
    // at 52 against 27, just as btnChangeNormal is at 27 against 2.
    QVERIFY(page.contains(korean ? "#btnScrollOn { top: 2px; right: 52px; }"
                                 : "#btnScrollOn { top: 2px; right: 27px; }"));
}

// Default settings give Leaflet with OpenStreetMap tiles for both maps, ask for the Leaflet files
// to be copied, and load no outside script.
void MapCoreTest::providerChoice() {
    kivo::app::MapSettings settings;
    MapPageOptions options = mapPageOptions(settings, 0);
    QVERIFY(options.maps[0].provider == MapProvider::Leaflet);
    QCOMPARE(QString::fromStdString(options.maps[0].tiles),
             QString("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    QVERIFY(options.maps[1].provider == MapProvider::Leaflet);
    QCOMPARE(options.maps[1].tiles, options.maps[0].tiles);
    QVERIFY(options.copyLeaflet);
    QVERIFY(options.scriptAddresses.empty());

    // A script without a key, or a key without a script, is no provider.
    settings.googleScript = "https://maps.example/api/js";
    settings.daumKey = "0123";
    settings.tiles = "/srv/my tiles/{z}/{x}/{y}.png";
    settings.secondTiles = "https://b.example/{z}/{x}/{y}.png";
    options = mapPageOptions(settings, 0);
    QVERIFY(options.maps[0].provider == MapProvider::Leaflet);
    // A local tile path becomes a file URL with the space percent-encoded, while the {z}/{x}/{y}
    // placeholders are kept. secondTiles is used unchanged for the second map.
    QCOMPARE(QString::fromStdString(options.maps[0].tiles),
             QString("file:///srv/my%20tiles/{z}/{x}/{y}.png"));
    QCOMPARE(QString::fromStdString(options.maps[1].tiles),
             QString("https://b.example/{z}/{x}/{y}.png"));

    settings.googleKey = "a b&c";
    settings.daumScript = "https://daum.example/maps3.js?v=3";
    options = mapPageOptions(settings, 0);
    // With both a script and a key, each provider is chosen: Google for the first map and Daum for
    // the second, and Leaflet is then not copied. The Google key is percent-encoded after "?key=",
    // so "a b&c" becomes "a%20b%26c". The Daum key is added with "&apikey=" because its address
    // already holds a '?'.
    QVERIFY(options.maps[0].provider == MapProvider::Google);
    QVERIFY(options.maps[1].provider == MapProvider::Daum);
    QVERIFY(!options.copyLeaflet);
    QCOMPARE(options.scriptAddresses,
             (std::vector<std::string>{"https://maps.example/api/js?key=a%20b%26c",
                                       "https://daum.example/maps3.js?v=3&apikey=0123"}));
    // Only the Korean page has the second map.
    options = mapPageOptions(settings, 1);
    // The non-Korean page gets only the first map's script address.
    QCOMPARE(options.scriptAddresses.size(), std::size_t(1));
    QVERIFY(!options.copyLeaflet);
}

// Text from the settings still reaches the page, since "alert(1)" is present. It never appears as
// an opening script tag, and a script address cannot close its own attribute quotes.
void MapCoreTest::settingsCannotEndTheScript() {
    kivo::app::MapSettings settings;
    settings.tilesCredit = "</script><script>alert(1)</script>";
    settings.googleScript = "https://g.example/js\"><script>x";
    settings.googleKey = "k";
    const std::string page = mapPageHtml(mapPageOptions(settings, 1));
    QVERIFY(page.find("alert(1)") != std::string::npos);
    QVERIFY(page.find("<script>alert") == std::string::npos);
    QVERIFY(page.find("\"><script>x") == std::string::npos);
}

void MapCoreTest::pageFilesWrittenAndDeleted() {
    kivo::test::TempFolder folder;
    const fs::path temp = folder.path();
    // writeMapPageFiles returns the names it could not write, so an empty result means every file
    // in mapPageFiles() was written.
    const auto failed = writeMapPageFiles(temp, mapPageOptions(kivo::app::MapSettings{}, 1));
    QVERIFY(failed.empty());
    for (const std::string& name : mapPageFiles()) {
        QVERIFY2(fs::exists(temp / name), name.c_str());
    }
    const std::string page = folder.read("_map.html");
    // The page begins with the UTF-8 byte-order mark before the doctype. The button images are
    // real PNGs, 18x18 for the zoom button and 24x24 for the large-map button. Leaflet is copied
    // because default settings choose it.
    QVERIFY(page.starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
    const std::string png = folder.read("_zoom_in.png");
    QVERIFY(png.starts_with("\x89PNG"));
    QVERIFY(QImage::fromData(QByteArray::fromStdString(png)).size() == QSize(18, 18));
    QVERIFY(QImage::fromData(QByteArray::fromStdString(folder.read("_large_map.png"))).size() ==
            QSize(24, 24));
    QVERIFY(folder.read("leaflet/leaflet.js").size() > 1000);

    // A file that is not a map file checks that deletion removes only the map files and the
    // leaflet folder.
    folder.write("other.txt", "kept");
    deleteMapPageFiles(temp);
    for (const std::string& name : mapPageFiles()) {
        QVERIFY2(!fs::exists(temp / name), name.c_str());
    }
    QVERIFY(!fs::exists(temp / "leaflet"));
    QVERIFY(folder.exists("other.txt"));
    deleteMapPageFiles(temp); // again at exit: files already gone are no error
}

void MapCoreTest::aFileThatCannotBeWrittenIsSkipped() {
    kivo::test::TempFolder folder;
    // The folder takes the place of _zoom_in.png, so that single write fails. Writing goes on with
    // the other files, and only that name is reported.
    folder.makeFolder("_zoom_in.png"); // a folder where a file should go
    const auto failed = writeMapPageFiles(folder.path(), mapPageOptions({}, 0));
    QCOMPARE(failed, std::vector<std::string>{"_zoom_in.png"});
    QVERIFY(folder.read("_zoom_out.png").starts_with("\x89PNG"));
    QVERIFY(folder.read("_map.html").find("map_daum_canvas") != std::string::npos);
}

// The folder is requested once with XDG_RUNTIME_DIR pointing at a temp folder and once with it
// empty. Each time the result must be a real directory, checked with lstat so that a symbolic link
// fails, with mode 0700.
void MapCoreTest::privateTempFolder() {
    kivo::test::TempFolder runtime;
    for (const char* xdg : {runtime.path().c_str(), ""}) {
        qputenv("XDG_RUNTIME_DIR", xdg);
        const fs::path folder = kivo::map::privateTempFolder();
        QVERIFY(!folder.empty());
        struct stat info {};
        QCOMPARE(::lstat(folder.c_str(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, 0700u);
        // Only the folder made while the variable was empty is removed here.
        if (*xdg == '\0') {
            fs::remove(folder);
        }
    }
}

// placeAtStart places the small map at kMain + (10, 42) with size 300x150, and shows and syncs it
// only when mapVisible is set. It never shows the large map. Two pageLoaded calls leave
// mapPagesLoaded at 2, and after endStartup the count reads 3.
void MapCoreTest::startShowsTheSmallMapByTheSetting() {
    for (const bool visible : {true, false}) {
        MapSharedState shared;
        shared.mapVisible = visible;
        FakeWindow small, large;
        MapWindowRules rules(shared, small, large);
        rules.placeAtStart(kMain);
        QCOMPARE(small.place, QRect(610, 142, 300, 150));
        QCOMPARE(small.shown, visible);
        QVERIFY(!large.shown);
        QCOMPARE(small.calls, visible ? syncCalls() : std::vector<std::string>{});
        rules.pageLoaded();
        rules.pageLoaded();
        QCOMPARE(shared.mapPagesLoaded, 2);
        rules.endStartup();
        QCOMPARE(shared.mapPagesLoaded, 3);
    }
}

// toggleMap flips mapVisible and shows or hides whichever window largeMap marks as current. Once
// the large map is current, the toggle brings back the large one at (600 - 501, 100) with size
// 500x600.
void MapCoreTest::mapButtonTogglesTheCurrentWindow() {
    MapSharedState shared;
    shared.mapVisible = false;
    FakeWindow small, large;
    MapWindowRules rules(shared, small, large);
    rules.placeAtStart(kMain);
    rules.toggleMap(kMain);
    QVERIFY(shared.mapVisible);
    QVERIFY(small.shown && !large.shown);

    rules.switchToLarge(kMain);
    rules.toggleMap(kMain);
    QVERIFY(!shared.mapVisible);
    QVERIFY(!small.shown && !large.shown);
    rules.toggleMap(kMain);
    QVERIFY(!small.shown && large.shown); // never the small one while the large is current
    QCOMPARE(large.place, QRect(99, 100, 500, 600));
}

// switchToLarge sets largeMap to "1", shows the large window locked, and sends the sync calls with
// the current style followed by setLargeMapOptions.
void MapCoreTest::switchingAndLocking() {
    MapSharedState shared;
    shared.view.mapStyle = "1";
    FakeWindow small, large;
    MapWindowRules rules(shared, small, large);
    rules.placeAtStart(kMain);
    rules.switchToLarge(kMain);
    QCOMPARE(shared.view.largeMap, std::string("1"));
    QVERIFY(!small.shown && large.shown);
    QVERIFY(large.locked && rules.largeLocked());
    std::vector<std::string> expected = syncCalls();
    // Index 2 is the style call, and this test set the style to "1".
    expected[2] = "changeMapStyle 1";
    expected.push_back("setLargeMapOptions");
    QCOMPARE(large.calls, expected);

    rules.lockButtonPressed(); // now unlocked
    QVERIFY(!large.locked && !rules.largeLocked());
    rules.switchToSmall(kMain); // close button or the page's small-map button
    QCOMPARE(shared.view.largeMap, std::string("0"));
    QVERIFY(small.shown && !large.shown);

    // Shown again after it was unlocked and closed: locked, beside the main window, and the
    // large-map controls are not asked for a second time.
    large.calls.clear();
    // Shown again with the main window at (700, 50), the large map is placed at x = 700 - 501 =
    // 199. Only the five sync calls go out, because setLargeMapOptions was already sent.
    rules.switchToLarge(QPoint(700, 50));
    QVERIFY(large.locked && rules.largeLocked());
    QCOMPARE(large.place, QRect(199, 50, 500, 600));
    QCOMPARE(large.calls.size(), std::size_t(5));
}

// mainWindowMoved moves nothing until a page has loaded. After that the small map follows at main
// + (10, 42), so (0, 0) gives (10, 42). The locked large map follows at x - 501, so 800 gives 299.
void MapCoreTest::movingTheMainWindow() {
    MapSharedState shared;
    FakeWindow small, large;
    MapWindowRules rules(shared, small, large);
    rules.placeAtStart(kMain);
    rules.mainWindowMoved(QPoint(0, 0));
    QCOMPARE(small.place, QRect(610, 142, 300, 150)); // no page loaded yet: nothing follows
    rules.pageLoaded();
    rules.mainWindowMoved(QPoint(0, 0));
    QCOMPARE(small.place, QRect(10, 42, 300, 150));

    rules.switchToLarge(kMain);
    rules.mainWindowMoved(QPoint(800, 10));
    QCOMPARE(large.place, QRect(299, 10, 500, 600));
    // After lockButtonPressed the large map stays put when the main window moves.
    // unlockButtonPressed at (900, 20) places it at 900 - 501 = 399.
    rules.lockButtonPressed();
    rules.mainWindowMoved(QPoint(900, 20));
    QCOMPARE(large.place, QRect(299, 10, 500, 600)); // unlocked: stays
    rules.unlockButtonPressed(QPoint(900, 20));      // locked again: snaps back
    QCOMPARE(large.place, QRect(399, 20, 500, 600));

    // applicationActive sets the enabled flag of both windows together.
    rules.applicationActive(false);
    QVERIFY(!small.enabled && !large.enabled);
    rules.applicationActive(true);
    QVERIFY(small.enabled && large.enabled);

    // The memo window: the shown window (large here) takes no input while it is open.
    rules.modalOpened();
    QVERIFY(small.enabled && !large.enabled);
    rules.modalClosed();
    QVERIFY(small.enabled && large.enabled);
}

void MapCoreTest::markerFollowAndFolderReset() {
    MapSharedState shared;
    FakeWindow small, large;
    MapWindowRules rules(shared, small, large);
    const std::vector<GpsFix> fixes = {{37.5, 126.75}, {0, 126.5}, {37.25, 126.5}};
    // Each call sends moveMap with six-decimal coordinates to both windows for the fix at that
    // second. Second 1 has a zero latitude and second 3 is past the end, so neither sends
    // anything.
    rules.followSecond(0, 2, fixes);
    rules.followSecond(1, 2, fixes); // no fix: the markers stay
    rules.followSecond(2, 2, fixes);
    rules.followSecond(3, 2, fixes); // past the end
    const std::vector<std::string> moves = {"moveMap 37.500000 126.750000",
                                            "moveMap 37.250000 126.500000"};
    QCOMPARE(small.calls, moves);
    QCOMPARE(large.calls, moves);

    small.calls.clear();
    shared.view.mapMarker = "0";
    // resetForNewFolder sends the shared marker setting and then centres on the default centre.
    // That centre is written unrounded, unlike moveMap's six decimals.
    rules.resetForNewFolder();
    QCOMPARE(small.calls,
             (std::vector<std::string>{"setMarker 0", "centerMap 37.5016902 126.789332"}));
    // The route argument drops the zero-latitude fix, leaving two points.
    rules.drawRoute(fixes);
    const std::string route = "drawRoute 37.500000,126.750000;37.250000,126.500000";
    QCOMPARE(small.calls.back(), route);

    // A page ready only after the folder (given at start) and its first recording were loaded
    // gets what it missed; before any folder it is left as it loads.
    large.calls.clear();
    rules.pageReady(large);
    QCOMPARE(large.calls, (std::vector<std::string>{"setMarker 0", route}));
    // fresh shares the same state and windows but has had no reset or route. Its empty replay
    // shows that what pageReady sends depends on the rules object and not on shared.
    MapWindowRules fresh(shared, small, large);
    large.calls.clear();
    fresh.pageReady(large);
    QVERIFY(large.calls.empty());
}

// hideForReport always hides the small map. restoreAfterReport shows it again only when mapVisible
// is set and largeMap is "0", and it never shows the large map.
void MapCoreTest::smallMapOutOfTheWayForTheReport() {
    struct Case {
        bool mapVisible;
        const char* largeMap;
        bool smallAfter;
    };
    for (const Case& c : {Case{true, "0", true}, Case{false, "0", false}, Case{true, "1", false}}) {
        MapSharedState shared;
        shared.mapVisible = c.mapVisible;
        shared.view.largeMap = c.largeMap;
        FakeWindow small, large;
        small.shown = true;
        MapWindowRules rules(shared, small, large);
        rules.hideForReport();
        QVERIFY(!small.shown);
        rules.restoreAfterReport(kMain);
        QCOMPARE(small.shown, c.smallAfter);
        QVERIFY(!large.shown);
    }
}

// Creates the application object and runs each private slot of MapCoreTest in order.
QTEST_MAIN(MapCoreTest)
#include "map_core_test.moc"
