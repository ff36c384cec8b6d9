#pragma once

#include <QImage>

namespace kivo::player {

// Brightness as the decoder takes it: -150 (darkest) .. 150 (brightest), 0 unchanged.
inline constexpr int kMinBrightness = -150;
inline constexpr int kMaxBrightness = 150;

// Luma levels added per unit of brightness, so the whole range stays short of washing out.
inline constexpr double kLevelsPerBrightnessUnit = 0.5;

// What a stream's pictures are made with besides their size.
struct PictureSettings {
    int brightness = 0;
    bool mirror = false;
    bool operator==(const PictureSettings&) const = default;
};

// Applies brightness and mirroring to an RGB32 picture in place.
void applyPictureSettings(QImage& image, PictureSettings settings);

} // namespace kivo::player
