#include "player/picture_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kivo::player {

void applyPictureSettings(QImage& image, PictureSettings settings) {
    const int brightness = std::clamp(settings.brightness, kMinBrightness, kMaxBrightness);
    const bool mirror = settings.mirror;
    if (brightness == 0 && !mirror) {
        return;
    }
    std::array<std::uint8_t, 256> lut{};
    const int offset = static_cast<int>(brightness * kLevelsPerBrightnessUnit);
    for (int v = 0; v < 256; ++v) {
        lut[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp(v + offset, 0, 255));
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (mirror) {
            std::reverse(row, row + width);
        }
        if (offset != 0) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = row[x];
                row[x] = 0xFF000000u | static_cast<std::uint32_t>(lut[(p >> 16) & 0xFF]) << 16 |
                         static_cast<std::uint32_t>(lut[(p >> 8) & 0xFF]) << 8 | lut[p & 0xFF];
            }
        }
    }
}

} // namespace kivo::player
