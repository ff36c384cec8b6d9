#pragma once

#include <QImage>

namespace kivo::player {

// Brightness as the decoder takes it: -150 (darkest) .. 150 (brightest), 0 unchanged.
inline constexpr int kMinBrightness = -150;
inline constexpr int kMaxBrightness = 150;

// Luma levels added per unit of brightness, so the whole range stays short of washing out.
inline constexpr double kLevelsPerBrightnessUnit = 0.5;

// Applies brightness and mirroring to an RGB32 picture in place.
void applyPictureSettings(QImage& image, int brightness, bool mirror);

} // namespace kivo::player
