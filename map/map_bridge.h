#pragma once

#include "drivedata/drive_data.h"
#include "map/map_view_state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::map {

// Which window a page navigation arrived in.
enum class MapWindowKind { Small, Large };

// What a navigation of a map page comes to.
enum class NavigationOutcome {
    LoadPage,     // the page itself loading: let it go on
    ShowLargeMap, // cancelled; the small page asks for the large window
    ShowSmallMap, // cancelled; the large page asks for the small window
    StateStored,  // cancelled; a zoom, follow, style or mode value was stored
    Cancelled,    // cancelled and nothing else (links, unknown texts)
};

// The name a navigation is judged by: the text after the last "/" (a relative navigation
// arrives resolved against the page, "file:///.../changeSmallMap"), in lower case.
std::string navigationName(std::string_view url);

// Applies a page navigation to the shared map state; the caller switches windows for the two
// Show outcomes (largeMap is already set for them).
NavigationOutcome applyNavigation(MapWindowKind window, std::string_view url, MapViewState& state);

// The two arguments of moveMap for a fix, "%f" each, written the same in every locale; nothing
// for a fix whose latitude or longitude is 0.
struct MarkerPosition {
    std::string latitude;
    std::string longitude;
};
std::optional<MarkerPosition> markerPosition(const drivedata::GpsFix& fix);

// The argument of the page's drawRoute: "lat,lng;lat,lng;..." of every fix that has a
// position, consecutive equal fixes once.
std::string routeArgument(const std::vector<drivedata::GpsFix>& fixes);

} // namespace kivo::map
