#include "app/main_window_state.h"

#include "drivedata/distance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kivo::app {

namespace {

constexpr int kStepSeconds = 5;
constexpr int kMaxLevel = 100;
// Bookmark jumps start looking this many seconds away from the current one.
constexpr int kBookmarkGap = 2;
constexpr int kSmallScreenWidth = 800;
constexpr int kSmallScreenHeight = 480;
constexpr int kMediumScreenWidth = 1024;
constexpr int kMediumScreenHeight = 600;

std::optional<int> indexOf(LocaleLanguage language) {
    switch (language) {
    case LocaleLanguage::English:
        return 1;
    case LocaleLanguage::Korean:
        return 0;
    case LocaleLanguage::Russian:
        return 4;
    case LocaleLanguage::Other:
        break;
    }
    return std::nullopt;
}

bool flagSet(const std::vector<std::uint8_t>& flags, int second) {
    return second >= 0 && second < static_cast<int>(flags.size()) && flags[second] != 0;
}

} // namespace

void applySettings(const ViewerSettings& settings, MainWindowState& state) {
    state.lastFolder = settings.lastFolder;
    state.volume = settings.volume;
    state.brightness = settings.brightness;
    state.map.mapVisible = settings.mapVisible;
    state.mirrorCam1 = settings.mirrorCam1;
    state.mirrorCam2 = settings.mirrorCam2;
}

ViewerSettings settingsOf(const MainWindowState& state) {
    ViewerSettings settings;
    settings.lastFolder = state.lastFolder;
    settings.volume = state.volume;
    settings.brightness = state.brightness;
    settings.mapVisible = state.map.mapVisible;
    settings.mirrorCam1 = state.mirrorCam1;
    settings.mirrorCam2 = state.mirrorCam2;
    return settings;
}

LanguageChoice chooseLanguage(LocaleLanguage user, LocaleLanguage system) {
    if (const auto index = indexOf(user)) {
        return {*index, user == LocaleLanguage::English};
    }
    return {indexOf(system).value_or(1), false};
}

int layoutTierFor(int screenWidth, int screenHeight) {
    if (screenWidth <= kSmallScreenWidth || screenHeight <= kSmallScreenHeight) {
        return 0;
    }
    if (screenWidth <= kMediumScreenWidth || screenHeight <= kMediumScreenHeight) {
        return 1;
    }
    return 2;
}

int slowerRateIndex(int index) {
    return index > kSlowestRateIndex ? index - 1 : index;
}

int fasterRateIndex(int index) {
    return index < kFastestRateIndex ? index + 1 : index;
}

RateControls rateControls(int index) {
    return {index != kNormalRateIndex, index > kSlowestRateIndex, index < kFastestRateIndex};
}

double outputVolume(int volume, bool muted, int rateIndex) {
    if (muted || rateIndex != kNormalRateIndex) {
        return 0.0;
    }
    return std::clamp(volume, 0, kMaxLevel) / static_cast<double>(kMaxLevel);
}

ControlEnables controlEnables(int mode, bool fullScreenVisible, bool hasBookmarkFlags) {
    const bool open = mode == kPlaying || mode == kPaused;
    ControlEnables e;
    e.captureAndPrint = open && !fullScreenVisible;
    e.fullScreen = open;
    e.kindAndSort = mode != kNoFolder;
    e.transport = open;
    e.bookmarks = open && hasBookmarkFlags;
    e.memo = open;
    return e;
}

int stepBackTarget(int currentSecond) {
    return std::max(0, currentSecond - kStepSeconds);
}

int stepForwardTarget(int currentSecond, int durationSeconds) {
    return std::min(currentSecond + kStepSeconds, std::max(durationSeconds, 0));
}

std::optional<int> previousBookmark(const std::vector<std::uint8_t>& flags, int currentSecond) {
    if (currentSecond < kBookmarkGap + 1) {
        return std::nullopt;
    }
    for (int i = currentSecond - kBookmarkGap; i >= 1; --i) {
        if (flagSet(flags, i)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> nextBookmark(const std::vector<std::uint8_t>& flags, int currentSecond,
                                int durationSeconds) {
    for (int i = currentSecond + kBookmarkGap; i < durationSeconds; ++i) {
        if (flagSet(flags, i)) {
            return i;
        }
    }
    return std::nullopt;
}

int sliderValueOf(const std::vector<int>& sliderTicks, int second) {
    if (second < 0 || second >= static_cast<int>(sliderTicks.size())) {
        return 0;
    }
    return sliderTicks[second];
}

int hoverSecond(const std::vector<int>& sliderTicks, int durationSeconds, int x) {
    int i = 0;
    while (i < durationSeconds && sliderValueOf(sliderTicks, i) < x) {
        ++i;
    }
    return std::max(i - 1, 0);
}

int pressSecond(const std::vector<int>& sliderTicks, float pixelsPerSecond, int durationSeconds,
                int x) {
    const int half = static_cast<int>(pixelsPerSecond / 2);
    const int last = std::max(durationSeconds - 1, 0);
    int s = 0;
    while (s < last && sliderValueOf(sliderTicks, s) + half < x) {
        ++s;
    }
    return s;
}

int wheelStep(int value, int delta) {
    return std::clamp(delta == kWheelNotch ? value + 1 : value - 1, 0, kMaxLevel);
}

std::string minutesSeconds(int second) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", second / 60, second % 60);
    return text;
}

SecondDisplay secondDisplay(const drivedata::DriveData& data, int second, int durationSeconds,
                            bool miles) {
    const bool known = second >= 0 && second < static_cast<int>(data.speedKmh.size());
    const int kmh = known ? data.speedKmh[second] : 0;
    return {drivedata::needlePosition(kmh, miles), drivedata::speedText(kmh, miles),
            drivedata::playTimeText(second, durationSeconds)};
}

std::string cameraTitle(std::string_view name, bool mirrored) {
    // A half-filled circle and an ideographic space mark the mirrored picture.
    return (mirrored ? std::string("\u25D1\u3000") : std::string()) + std::string(name);
}

std::optional<std::string> folderToLoad(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Absolute, so a bare file name gives its own folder and never an empty one.
    const fs::path p = fs::absolute(fs::path(path), error);
    if (error) {
        return std::nullopt;
    }
    if (fs::is_directory(p, error)) {
        return p.string();
    }
    if (fs::is_regular_file(p, error)) {
        return p.parent_path().string();
    }
    return std::nullopt;
}

bool recordFolderGone(const std::string& recordFolder) {
    std::error_code error;
    return recordFolder.empty() || !std::filesystem::is_directory(recordFolder, error);
}

} // namespace kivo::app
