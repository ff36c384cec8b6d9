#pragma once

#include "app/control_ids.h"
#include "catalogue/recording_name.h"
#include "i18n/text_table.h"

#include <QString>
#include <cstdint>
#include <string_view>

// What the main window's two source files share.
namespace kivo::app::viewer {

// Brightness as the decoder takes it: -150..150 for 0..100.
inline constexpr int kBrightnessScale = 3;
inline constexpr int kBrightnessOffset = 150;
inline constexpr std::int64_t k100nsPerMs = 10'000;
inline constexpr int kMsPerSecond = 1000;
// The volume and brightness sliders' range; the values themselves reach 100 by the wheel.
inline constexpr int kLevelRange = 99;

// Timers by number.
inline constexpr int kRepaintSliders = 1;
inline constexpr int kDisplayTick = 2;
inline constexpr int kShowVideo2 = 3;
inline constexpr int kPrintPage = 7;
inline constexpr int kPrintPictures = 9;
inline constexpr int kCommandLock = 14;

// The kind pairs: on-button, off-button, kind, caption.
struct KindPair {
    int on;
    int off;
    catalogue::RecordingKind kind;
    i18n::Text caption;
};
inline constexpr KindPair kKindPairs[] = {
    {ids::kNormalOn, ids::kNormalOff, catalogue::kNormal, i18n::Text::KindNormal},
    {ids::kEventOn, ids::kEventOff, catalogue::kEvent, i18n::Text::KindEvent},
    {ids::kParkingOn, ids::kParkingOff, catalogue::kParking, i18n::Text::KindParking},
};

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kivo::app::viewer
