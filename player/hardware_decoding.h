#pragma once

#include "player/ffmpeg_ptr.h"

extern "C" {
#include <libavutil/hwcontext.h>
}

#include <functional>
#include <optional>
#include <vector>

namespace kivo::player {

struct BufferUnref {
    void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};
using BufferPtr = std::unique_ptr<AVBufferRef, BufferUnref>;

// Opens a hardware device of a type; null when the machine has none.
using DeviceOpener = std::function<BufferPtr(AVHWDeviceType)>;
// FFmpeg's own opener: the type's default device.
BufferPtr openDefaultDevice(AVHWDeviceType type);

// The device types this FFmpeg offers, VAAPI first (the usual one on Linux), then the others in
// FFmpeg's order.
std::vector<AVHWDeviceType> hardwareDeviceOrder();

// A decoder for a stream, on the first hardware device that opens and that the codec can use,
// else in software. Any failure on the hardware path falls back to software.
struct OpenedDecoder {
    CodecPtr codec;
    std::optional<AVHWDeviceType> device; // the device decoding, when hardware
};
OpenedDecoder openDecoder(const AVStream& stream, bool hardware, const DeviceOpener& openDevice);

// A frame the decoder made, in memory: a hardware frame is copied down, others are referenced.
// Null when the copy fails.
FramePtr frameInMemory(const AVFrame& frame);

} // namespace kivo::player
