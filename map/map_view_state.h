#pragma once

#include <string>

namespace kivo::map {

// The map settings every map page is brought to; all text, as they travel to and from the page.
// Nothing of it is saved between runs.
struct MapViewState {
    std::string largeMap = "0";    // "1" while the large window is the current map window
    std::string googleZoom = "15"; // zoom of the first map
    std::string daumLevel = "3";   // level of the second map of the Korean page (smaller is closer)
    std::string mapStyle = "0";    // "0" road map, "1" hybrid
    std::string mapScroll = "1";   // "1" the map pans to follow the marker
    std::string mapMode = "0";     // "0" first map shown, "1" second map shown
    std::string mapMarker = "1";   // "1" marker visible
    bool operator==(const MapViewState&) const = default;
};

// What the map windows share with the main window that owns them.
struct MapSharedState {
    MapViewState view;
    bool mapVisible = true; // whether the current map window is shown at all (setting "MAP")
    int mapPagesLoaded = 0; // ready events of the small and large pages; 3 once start-up is over
};

// The page's default centre, as the page and the centre command write it.
inline constexpr const char* kDefaultLatitude = "37.5016902";
inline constexpr const char* kDefaultLongitude = "126.789332";

} // namespace kivo::map
