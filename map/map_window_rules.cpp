#include "map/map_window_rules.h"

#include "map/map_bridge.h"

namespace kivo::map {

QRect smallMapPlace(const QPoint& mainTopLeft) {
    return {mainTopLeft + kSmallMapOffset, kSmallMapSize};
}

QRect largeMapPlace(const QPoint& mainTopLeft) {
    return {QPoint(mainTopLeft.x() - kLargeMapSize.width() - kLargeMapGap, mainTopLeft.y()),
            kLargeMapSize};
}

MapWindowRules::MapWindowRules(MapSharedState& shared, MapWindowPort& small, MapWindowPort& large)
    : shared_(shared), small_(small), large_(large) {}

void MapWindowRules::placeAtStart(const QPoint& mainTopLeft) {
    small_.placeWindow(smallMapPlace(mainTopLeft));
    if (shared_.mapVisible) {
        showSmall(mainTopLeft);
    } else {
        small_.hideWindow();
    }
}

void MapWindowRules::toggleMap(const QPoint& mainTopLeft) {
    shared_.mapVisible = !shared_.mapVisible;
    const bool large = shared_.view.largeMap != "0";
    if (!shared_.mapVisible) {
        (large ? large_ : small_).hideWindow();
    } else if (large) {
        showLarge(mainTopLeft);
    } else {
        showSmall(mainTopLeft);
    }
}

void MapWindowRules::showCurrent(const QPoint& mainTopLeft) {
    if (!shared_.mapVisible) {
        return;
    }
    if (shared_.view.largeMap != "0") {
        if (!large_.windowShown()) {
            showLarge(mainTopLeft);
        }
    } else if (!small_.windowShown()) {
        showSmall(mainTopLeft);
    }
}

void MapWindowRules::hideAll() {
    small_.hideWindow();
    large_.hideWindow();
}

void MapWindowRules::hideForReport() {
    small_.hideWindow();
}

void MapWindowRules::restoreAfterReport(const QPoint& mainTopLeft) {
    if (shared_.mapVisible && shared_.view.largeMap == "0") {
        showSmall(mainTopLeft);
    }
}

void MapWindowRules::switchToLarge(const QPoint& mainTopLeft) {
    shared_.view.largeMap = "1";
    small_.hideWindow();
    showLarge(mainTopLeft);
}

void MapWindowRules::switchToSmall(const QPoint& mainTopLeft) {
    shared_.view.largeMap = "0";
    showSmall(mainTopLeft);
    large_.hideWindow();
}

void MapWindowRules::lockButtonPressed() {
    largeLocked_ = false;
    large_.showLocked(false);
}

void MapWindowRules::unlockButtonPressed(const QPoint& mainTopLeft) {
    largeLocked_ = true;
    large_.showLocked(true);
    mainWindowMoved(mainTopLeft);
}

void MapWindowRules::mainWindowMoved(const QPoint& mainTopLeft) {
    if (shared_.mapPagesLoaded <= 0) {
        return;
    }
    if (small_.windowShown()) {
        small_.placeWindow(smallMapPlace(mainTopLeft));
    }
    if (large_.windowShown() && largeLocked_) {
        large_.placeWindow(largeMapPlace(mainTopLeft));
    }
}

void MapWindowRules::applicationActive(bool active) {
    small_.enableWindow(active);
    large_.enableWindow(active);
}

void MapWindowRules::modalOpened() {
    for (MapWindowPort* window : {&small_, &large_}) {
        if (window->windowShown()) {
            window->enableWindow(false);
        }
    }
}

void MapWindowRules::modalClosed() {
    small_.enableWindow(true);
    large_.enableWindow(true);
}

void MapWindowRules::moveMarker(const drivedata::GpsFix& fix) {
    if (const auto position = markerPosition(fix)) {
        bothPages("moveMap", {position->latitude, position->longitude});
    }
}

void MapWindowRules::followSecond(int currentSecond, int durationSeconds,
                                  const std::vector<drivedata::GpsFix>& fixes) {
    if (currentSecond >= 0 && currentSecond <= durationSeconds &&
        static_cast<std::size_t>(currentSecond) < fixes.size()) {
        moveMarker(fixes[currentSecond]);
    }
}

void MapWindowRules::resetForNewFolder() {
    folderLoaded_ = true;
    route_.clear();
    setMarker(shared_.view.mapMarker);
    centre(kDefaultLatitude, kDefaultLongitude);
}

void MapWindowRules::setMarker(const std::string& marker) {
    bothPages("setMarker", {marker});
}

void MapWindowRules::centre(const std::string& latitude, const std::string& longitude) {
    bothPages("centerMap", {latitude, longitude});
}

void MapWindowRules::drawRoute(const std::vector<drivedata::GpsFix>& fixes) {
    route_ = routeArgument(fixes);
    bothPages("drawRoute", {route_});
}

void MapWindowRules::pageReady(MapWindowPort& window) {
    if (!folderLoaded_) {
        return;
    }
    window.callPage("setMarker", {shared_.view.mapMarker});
    if (!route_.empty()) {
        window.callPage("drawRoute", {route_});
    }
}

void MapWindowRules::showSmall(const QPoint& mainTopLeft) {
    small_.placeWindow(smallMapPlace(mainTopLeft));
    small_.showWindow();
    synchronise(small_);
}

void MapWindowRules::showLarge(const QPoint& mainTopLeft) {
    // A large window always comes up locked, beside the main window.
    largeLocked_ = true;
    large_.showLocked(true);
    large_.placeWindow(largeMapPlace(mainTopLeft));
    large_.showWindow();
    synchronise(large_);
    if (largeOptionsPending_) {
        // Tried once: a page without a document at its first show keeps the small controls.
        largeOptionsPending_ = false;
        large_.callPage("setLargeMapOptions", {});
    }
}

void MapWindowRules::synchronise(MapWindowPort& window) {
    const MapViewState& view = shared_.view;
    window.callPage("changeZoom", {view.googleZoom, view.daumLevel});
    window.callPage("changeMapScroll", {view.mapScroll});
    window.callPage("changeMapStyle", {view.mapStyle});
    window.callPage("changeMapMode", {view.mapMode});
    window.callPage("setMarker", {view.mapMarker});
}

void MapWindowRules::bothPages(std::string_view function, const std::vector<std::string>& args) {
    small_.callPage(function, args);
    large_.callPage(function, args);
}

} // namespace kivo::map
