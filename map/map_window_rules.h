#pragma once

#include "drivedata/drive_data.h"
#include "map/map_view_state.h"

#include <QPoint>
#include <QRect>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::map {

// What the rules need of a small or large map window; the windows implement it, tests fake it.
class MapWindowPort {
public:
    virtual ~MapWindowPort() = default;
    virtual void placeWindow(const QRect& place) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool windowShown() const = 0;
    virtual void enableWindow(bool enabled) = 0;
    // Calls a page function with text arguments; false when the page has no document yet or
    // lacks the function.
    virtual bool callPage(std::string_view function, const std::vector<std::string>& args) = 0;
    // Large window only: which of the lock (1040) and unlock (1041) buttons shows.
    virtual void showLocked(bool /*locked*/) {}
};

// Window sizes and places, the same in every layout tier.
inline constexpr QSize kSmallMapSize{300, 150};
inline constexpr QSize kLargeMapSize{500, 600};
inline constexpr QPoint kSmallMapOffset{10, 42}; // from the main window's top-left corner
inline constexpr int kLargeMapGap = 1;           // pixels between the large map and the main window

QRect smallMapPlace(const QPoint& mainTopLeft);
QRect largeMapPlace(const QPoint& mainTopLeft);

// The main window's rules for the small and large map windows: which one is current, showing,
// switching, locking, following the main window and moving the marker. The main window calls
// these from its handlers; nothing here draws.
class MapWindowRules {
public:
    MapWindowRules(MapSharedState& shared, MapWindowPort& small, MapWindowPort& large);

    // Start-up (500 ms after the windows exist): the small window placed, shown by mapVisible.
    void placeAtStart(const QPoint& mainTopLeft);
    // Ten seconds after start the start-up grace is over.
    void endStartup() { shared_.mapPagesLoaded = 3; }
    // A page became ready.
    void pageLoaded() { ++shared_.mapPagesLoaded; }

    // The map button (1004).
    void toggleMap(const QPoint& mainTopLeft);
    // The map window chosen by the settings shown if hidden (display start while playing).
    void showCurrent(const QPoint& mainTopLeft);
    // Hides both (control state 0).
    void hideAll();

    // Print: the small window is out of the way while the report's pictures are taken, then
    // back as the setting says.
    void hideForReport();
    void restoreAfterReport(const QPoint& mainTopLeft);

    // "changeLargeMap" from the small page; "changeSmallMap" from the large page or its close.
    void switchToLarge(const QPoint& mainTopLeft);
    void switchToSmall(const QPoint& mainTopLeft);

    // Large window buttons: lock (1040, shown while locked) unlocks; unlock (1041) locks.
    void lockButtonPressed();
    void unlockButtonPressed(const QPoint& mainTopLeft);
    bool largeLocked() const { return largeLocked_; }

    // The main window moved: shown windows follow, except an unlocked large one.
    void mainWindowMoved(const QPoint& mainTopLeft);
    // The viewer became the active application, or stopped being it.
    void applicationActive(bool active);
    // The memo window opens over the main window: the shown map windows take no input until
    // it closes, when both are enabled again.
    void modalOpened();
    void modalClosed();

    // The marker of both windows to a fix; a fix without position leaves them.
    void moveMarker(const drivedata::GpsFix& fix);
    // The marker follow of a playing recording (once a second).
    void followSecond(int currentSecond, int durationSeconds,
                      const std::vector<drivedata::GpsFix>& fixes);
    // A folder was loaded: marker as the state says, both maps on the default centre.
    void resetForNewFolder();
    void setMarker(const std::string& marker);
    void centre(const std::string& latitude, const std::string& longitude);
    // A recording was opened: its whole route under the marker.
    void drawRoute(const std::vector<drivedata::GpsFix>& fixes);
    // A page became ready after a folder was loaded (a folder given at start loads before the
    // pages do): it gets the folder's marker and the recording's route it missed.
    void pageReady(MapWindowPort& window);

private:
    void showSmall(const QPoint& mainTopLeft);
    void showLarge(const QPoint& mainTopLeft);
    void synchronise(MapWindowPort& window);
    void bothPages(std::string_view function, const std::vector<std::string>& args);

    MapSharedState& shared_;
    MapWindowPort& small_;
    MapWindowPort& large_;
    bool largeLocked_ = true;
    bool largeOptionsPending_ = true; // the large page gets its own controls at its first show
    bool folderLoaded_ = false;
    std::string route_; // the open recording's route as the page takes it; empty when none
};

} // namespace kivo::map
