/*
 * Paints one synthetic planar picture per frame index: a scrolling luma gradient with optional
 * grain, a constant chroma tint in the half-size second and third planes, a block moving back and
 * forth, a text label and a binary frame code along the bottom edge. Every shape is drawn through
 * fillRect, which clips to the picture, and the label goes through drawText and glyphOf. The frame
 * code depends only on frameIndex and the width, and frameCodeSquare gives its square size.
 */
#include "tools/samplegen/picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace kivo::samplegen {
namespace {

// 5 x 7 glyphs, one byte per row, bit 4 leftmost.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};
// Characters not listed here draw nothing, but drawText still advances past them, so they leave a
// blank gap.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
};

// A linear search of the small table; nullptr when the character has no glyph.
const Glyph* glyphOf(char c) {
    for (const Glyph& g : kFont) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// Clips to the luma plane on all sides, so shapes that start at negative coordinates or run past
// the edge are cut rather than written out of bounds.
void fillRect(AVFrame& f, int x0, int y0, int w, int h, std::uint8_t luma) {
    const int x1 = std::min(f.width, x0 + w);
    const int y1 = std::min(f.height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y) {
        std::uint8_t* row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        for (int x = std::max(0, x0); x < x1; ++x) {
            row[x] = luma;
        }
    }
}

// Black-backed white text, each glyph pixel a scale x scale block.
void drawText(AVFrame& f, int x, int y, int scale, std::string_view text) {
    // Each glyph is 5 columns plus one gap column, and the backing box is 7 rows plus one margin
    // row above and below, starting one scale step up and to the left.
    const int advance = 6 * scale;
    fillRect(f, x - scale, y - scale, advance * static_cast<int>(text.size()) + scale, 9 * scale,
             16);
    for (const char c : text) {
        if (const Glyph* g = glyphOf(c)) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g->rows[static_cast<std::size_t>(row)] & (0x10 >> col)) {
                        fillRect(f, x + col * scale, y + row * scale, scale, scale, 235);
                    }
                }
            }
        }
        x += advance;
    }
}

} // namespace

// The squares of the frame code fill about half the width, and are never smaller than 2 pixels.
int frameCodeSquare(int width) {
    return std::max(2, width / (2 * kFrameCodeBits));
}

void paintPicture(AVFrame& f, std::int64_t frameIndex, int fps, std::string_view camera,
                  std::uint8_t tintU, std::uint8_t tintV, bool noise) {
    // The gradient scrolls 4 pixels per frame. Luma is 40..199 from the gradient, plus 0..19 from
    // the vertical ramp, plus 0..15 of grain, so at most 233, which fits in a byte.
    const auto shift = static_cast<int>(frameIndex * 4);
    // The grain seed depends only on the frame index, so repainting a frame gives the same grain.
    auto seed = static_cast<std::uint32_t>(frameIndex) * 2654435761u;
    for (int y = 0; y < f.height; ++y) {
        std::uint8_t* row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        for (int x = 0; x < f.width; ++x) {
            int grain = 0;
            if (noise) {
                seed = seed * 1664525u + 1013904223u;
                grain = static_cast<int>(seed >> 28); // 0..15 levels
            }
            row[x] =
                static_cast<std::uint8_t>(40 + ((x + shift) * 160 / std::max(1, f.width)) % 160 +
                                          y * 20 / std::max(1, f.height) + grain);
        }
    }
    // The chroma planes are half the width and half the height, and each is filled with one tint.
    for (int y = 0; y < f.height / 2; ++y) {
        std::memset(f.data[1] + static_cast<std::ptrdiff_t>(y) * f.linesize[1], tintU,
                    static_cast<std::size_t>(f.width / 2));
        std::memset(f.data[2] + static_cast<std::ptrdiff_t>(y) * f.linesize[2], tintV,
                    static_cast<std::size_t>(f.width / 2));
    }
    // A block that crosses the picture once every two seconds: motion to judge smoothness by.
    const int block = std::max(8, f.height / 8);
    // Triangle wave: at 30 fps the period is 60 frames, so phase runs 0..119 and along rises from
    // 0 to 60, then falls back. bx therefore goes from 0 to width minus block.
    const std::int64_t period = 2L * fps;
    const std::int64_t phase = frameIndex % (2 * period);
    const std::int64_t along = phase < period ? phase : 2 * period - phase;
    const int bx = static_cast<int>(along * (f.width - block) / std::max<std::int64_t>(1, period));
    fillRect(f, bx, f.height - 2 * block, block, block, 250);
    // The label: camera, time into the recording and frame number.
    const std::int64_t ms = frameIndex * 1000 / fps;
    char label[64];
    std::snprintf(label, sizeof label, "%s %02d:%02d.%03d #%04d", std::string(camera).c_str(),
                  static_cast<int>(ms / 60000), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000), static_cast<int>(frameIndex % 10000));
    const int scale = std::max(1, f.width / 160);
    drawText(f, 2 * scale, 2 * scale, scale, label);
    const int square = frameCodeSquare(f.width);
    for (int bit = 0; bit < kFrameCodeBits; ++bit) {
        // Bit 0 is the leftmost square; a set bit is painted 235 and a clear bit 16.
        const bool on = (frameIndex >> bit) & 1;
        fillRect(f, bit * square, f.height - square, square, square, on ? 235 : 16);
    }
}

} // namespace kivo::samplegen
