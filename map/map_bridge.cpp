#include "map/map_bridge.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kivo::map {
namespace {

// "%f": six decimals; to_chars ignores the locale, whose decimal comma the page cannot read.
std::string fixed6(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

bool hasPosition(const drivedata::GpsFix& fix) {
    return fix.latitude != 0.0 && fix.longitude != 0.0;
}

std::string afterFirst(const std::string& text, char c) {
    const auto at = text.find(c);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// Values are stored as the page sent them, not in the lower case the name was judged in.
std::string original(std::string_view url, std::size_t nameLength) {
    return std::string(url.substr(url.size() - nameLength));
}

} // namespace

std::string navigationName(std::string_view url) {
    const auto slash = url.rfind('/');
    std::string name(slash == std::string_view::npos ? url : url.substr(slash + 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

NavigationOutcome applyNavigation(MapWindowKind window, std::string_view url, MapViewState& state) {
    const std::string name = navigationName(url);
    if (name == "_map.html") {
        return NavigationOutcome::LoadPage;
    }
    if (window == MapWindowKind::Small && name == "changelargemap") {
        state.largeMap = "1";
        return NavigationOutcome::ShowLargeMap;
    }
    if (window == MapWindowKind::Large && name == "changesmallmap") {
        state.largeMap = "0";
        return NavigationOutcome::ShowSmallMap;
    }
    const std::string text = original(url, name.size());
    if (name.find("changezoom:") != std::string::npos) {
        const std::string values = afterFirst(text, ':');
        const auto amp = values.find('&');
        state.googleZoom = values.substr(0, amp);
        state.daumLevel = amp == std::string::npos ? std::string() : values.substr(amp + 1);
        return NavigationOutcome::StateStored;
    }
    const std::pair<const char*, std::string MapViewState::*> rules[] = {
        {"changescroll:", &MapViewState::mapScroll},
        {"changestyle:", &MapViewState::mapStyle},
        {"changemode:", &MapViewState::mapMode},
    };
    for (const auto& [prefix, field] : rules) {
        if (name.find(prefix) != std::string::npos) {
            state.*field = afterFirst(text, ':');
            return NavigationOutcome::StateStored;
        }
    }
    return NavigationOutcome::Cancelled;
}

std::optional<MarkerPosition> markerPosition(const drivedata::GpsFix& fix) {
    if (!hasPosition(fix)) {
        return std::nullopt;
    }
    return MarkerPosition{fixed6(fix.latitude), fixed6(fix.longitude)};
}

std::string routeArgument(const std::vector<drivedata::GpsFix>& fixes) {
    std::string out;
    const drivedata::GpsFix* last = nullptr;
    for (const drivedata::GpsFix& fix : fixes) {
        if (!hasPosition(fix) || (last != nullptr && *last == fix)) {
            continue;
        }
        if (!out.empty()) {
            out += ';';
        }
        out += fixed6(fix.latitude) + "," + fixed6(fix.longitude);
        last = &fix;
    }
    return out;
}

} // namespace kivo::map
