#pragma once

#include <cstdint>
#include <string_view>

extern "C" {
#include <libavutil/frame.h>
}

namespace kivo::samplegen {

// Paints a test picture into a YUV 4:2:0 frame: a drifting gradient, a bouncing block and a
// large label with the frame's time, so sync, seeking and mirroring can be seen.
// noise adds grain that changes every picture, for bit rates like a real camera's.
void paintPicture(AVFrame& frame, std::int64_t frameIndex, int framesPerSecond,
                  std::string_view camera, std::uint8_t tintU, std::uint8_t tintV,
                  bool noise = false);

// The frame number is also written as 16 black or white squares along the bottom edge, least
// significant bit first, so a test can read which picture it was shown.
inline constexpr int kFrameCodeBits = 16;
int frameCodeSquare(int width); // side of one square in pixels

} // namespace kivo::samplegen
