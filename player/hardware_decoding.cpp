#include "player/hardware_decoding.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdint>

namespace kivo::player {
namespace {

// The pixel format of hardware frames a decoder was set up for, kept in its opaque field.
AVPixelFormat pickFormat(AVCodecContext* ctx, const AVPixelFormat* offered) {
    const auto wanted = static_cast<AVPixelFormat>(reinterpret_cast<std::intptr_t>(ctx->opaque));
    for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == wanted) {
            return *f;
        }
    }
    // The hardware cannot take this stream after all: the first software format.
    for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*f);
        if (desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) == 0) {
            return *f;
        }
    }
    return AV_PIX_FMT_NONE;
}

std::optional<AVPixelFormat> hardwareFormat(const AVCodec& codec, AVHWDeviceType type) {
    for (int i = 0;; ++i) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(&codec, i);
        if (config == nullptr) {
            return std::nullopt;
        }
        if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) != 0 &&
            config->device_type == type) {
            return config->pix_fmt;
        }
    }
}

CodecPtr makeContext(const AVCodec& codec, const AVStream& stream) {
    CodecPtr ctx(avcodec_alloc_context3(&codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream.codecpar) < 0) {
        return nullptr;
    }
    ctx->pkt_timebase = stream.time_base;
    ctx->thread_count = 0; // FFmpeg picks the threads for the machine
    return ctx;
}

} // namespace

BufferPtr openDefaultDevice(AVHWDeviceType type) {
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) < 0) {
        return nullptr;
    }
    return BufferPtr(device);
}

std::vector<AVHWDeviceType> hardwareDeviceOrder() {
    std::vector<AVHWDeviceType> order;
    for (auto t = av_hwdevice_iterate_types(AV_HWDEVICE_TYPE_NONE); t != AV_HWDEVICE_TYPE_NONE;
         t = av_hwdevice_iterate_types(t)) {
        order.push_back(t);
    }
    const auto vaapi = std::find(order.begin(), order.end(), AV_HWDEVICE_TYPE_VAAPI);
    if (vaapi != order.end()) {
        std::rotate(order.begin(), vaapi, vaapi + 1);
    }
    return order;
}

OpenedDecoder openDecoder(const AVStream& stream, bool hardware, const DeviceOpener& openDevice) {
    OpenedDecoder opened;
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        return opened;
    }
    if (hardware && openDevice) {
        for (const AVHWDeviceType type : hardwareDeviceOrder()) {
            const std::optional<AVPixelFormat> format = hardwareFormat(*codec, type);
            if (!format) {
                continue;
            }
            BufferPtr device = openDevice(type);
            CodecPtr ctx = device ? makeContext(*codec, stream) : nullptr;
            if (!ctx) {
                continue;
            }
            ctx->hw_device_ctx = av_buffer_ref(device.get());
            ctx->opaque = reinterpret_cast<void*>(static_cast<std::intptr_t>(*format));
            ctx->get_format = pickFormat;
            if (ctx->hw_device_ctx != nullptr && avcodec_open2(ctx.get(), codec, nullptr) >= 0) {
                opened.codec = std::move(ctx);
                opened.device = type;
                return opened;
            }
        }
    }
    CodecPtr ctx = makeContext(*codec, stream);
    if (ctx && avcodec_open2(ctx.get(), codec, nullptr) >= 0) {
        opened.codec = std::move(ctx);
    }
    return opened;
}

FramePtr frameInMemory(const AVFrame& frame) {
    if (frame.hw_frames_ctx == nullptr) {
        return refFrame(&frame);
    }
    FramePtr copy = makeFrame();
    if (!copy || av_hwframe_transfer_data(copy.get(), &frame, 0) < 0 ||
        av_frame_copy_props(copy.get(), &frame) < 0) {
        return nullptr;
    }
    return copy;
}

} // namespace kivo::player
