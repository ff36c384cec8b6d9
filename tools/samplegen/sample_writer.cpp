#include "tools/samplegen/sample_writer.h"

#include "player/ffmpeg_ptr.h"
#include "tools/samplegen/picture.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>

namespace kivo::samplegen {
namespace {

using namespace kivo::player;

constexpr int kPcmFrameSamples = 1024;
constexpr double kBeepHz = 880.0;
constexpr double kBeepSeconds = 0.1; // a short tick at each whole second

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check(int rc, const char* what) {
    if (rc < 0) {
        throw Failure(std::string(what) + ": " + avError(rc));
    }
}

struct Encoded {
    CodecPtr codec;
    AVStream* stream = nullptr;
};

Encoded videoEncoder(AVFormatContext* out, VideoCodec kind, int width, int height, int fps,
                     int bitRate, const std::string& preset) {
    const bool hevc = kind == VideoCodec::Hevc;
    const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (codec == nullptr) {
        throw Failure(hevc ? "no HEVC encoder (libx265) in this FFmpeg"
                           : "no H.264 encoder (libx264) in this FFmpeg");
    }
    Encoded e{CodecPtr(avcodec_alloc_context3(codec)), avformat_new_stream(out, nullptr)};
    AVCodecContext* c = e.codec.get();
    c->width = width;
    c->height = height;
    c->time_base = {1, fps};
    c->framerate = {fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = fps;   // a key frame every second, as cameras write
    c->max_b_frames = 0; // decode order is picture order: records stay in time order
    c->bit_rate = bitRate > 0 ? bitRate : width * height * fps / 8;
    av_opt_set(c->priv_data, "preset", preset.c_str(), 0);
    if (hevc) {
        av_opt_set(c->priv_data, "x265-params", "bframes=0:log-level=none", 0);
    }
    if (out->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    check(avcodec_open2(c, codec, nullptr), "open the video encoder");
    check(avcodec_parameters_from_context(e.stream->codecpar, c), "video parameters");
    if (hevc && std::strcmp(out->oformat->name, "avi") == 0) {
        // FFmpeg's AVI writer knows no tag for HEVC; readers know this one.
        e.stream->codecpar->codec_tag = MKTAG('H', 'E', 'V', 'C');
    }
    e.stream->time_base = c->time_base;
    return e;
}

Encoded audioEncoder(AVFormatContext* out, AudioKind kind, int sampleRate) {
    const AVCodec* codec =
        avcodec_find_encoder(kind == AudioKind::Aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
    if (codec == nullptr) {
        throw Failure("no audio encoder");
    }
    Encoded e{CodecPtr(avcodec_alloc_context3(codec)), avformat_new_stream(out, nullptr)};
    AVCodecContext* c = e.codec.get();
    c->sample_rate = sampleRate;
    c->sample_fmt = kind == AudioKind::Aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&c->ch_layout, 1);
    c->time_base = {1, sampleRate};
    c->bit_rate = kind == AudioKind::Aac ? 64000 : 0;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    check(avcodec_open2(c, codec, nullptr), "open the audio encoder");
    check(avcodec_parameters_from_context(e.stream->codecpar, c), "audio parameters");
    e.stream->time_base = c->time_base;
    return e;
}

class Writer {
public:
    Writer(const std::string& path, const RecordingOptions& o) : o_(o) {
        const bool avi = path.size() >= 4 && (path.ends_with(".avi") || path.ends_with(".AVI"));
        // MP4 readers take PCM in the QuickTime flavour of the container.
        const char* format = avi ? "avi" : (o.audio == AudioKind::Pcm ? "mov" : "mp4");
        AVFormatContext* raw = nullptr;
        if (o.streamed && !avi) {
            throw Failure("only AVI is written as to a pipe");
        }
        check(avformat_alloc_output_context2(&raw, nullptr, format, path.c_str()), "container");
        out_.reset(raw);
        front_ = videoEncoder(raw, o.codec, o.frontWidth, o.frontHeight, o.framesPerSecond,
                              o.videoBitRate, o.preset);
        if (o.rearWidth > 0) {
            rear_ = videoEncoder(raw, o.codec, o.rearWidth, o.rearHeight, o.framesPerSecond,
                                 o.videoBitRate / 2, o.preset);
            for (int i = 0; i < o.extraCameras; ++i) {
                extra_.push_back(videoEncoder(raw, o.codec, o.rearWidth, o.rearHeight,
                                              o.framesPerSecond, o.videoBitRate / 2, o.preset));
            }
        }
        if (o.audio != AudioKind::None) {
            audio_ = audioEncoder(raw, o.audio, o.sampleRate);
        }
        if (!o.creationTime.empty()) {
            check(av_dict_set(&raw->metadata, "creation_time", o.creationTime.c_str(), 0),
                  "creation time");
        }
        check(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), "create the file");
        if (o.streamed) {
            raw->pb->seekable = 0; // the muxer then cannot go back to fill in counts and index
        }
        check(avformat_write_header(raw, nullptr), "write the header");
        if (o.driveRecords) {
            for (auto& record : simulateDrive(o.drive, o.seconds)) {
                records_.push_back(std::move(record));
            }
        }
    }

    void run() {
        const std::int64_t frames = static_cast<std::int64_t>(o_.seconds) * o_.framesPerSecond;
        FramePtr frontFrame = pictureFrame(front_);
        FramePtr rearFrame = rear_.codec ? pictureFrame(rear_) : nullptr;
        for (std::int64_t i = 0; i < frames; ++i) {
            if (o_.asRear) {
                encodePicture(front_, *frontFrame, i, "REAR", 150, 110, true);
            } else {
                encodePicture(front_, *frontFrame, i, "FRONT", 90, 150, true);
            }
            if (rearFrame) {
                encodePicture(rear_, *rearFrame, i, "REAR", 150, 110, false);
                for (Encoded& extra : extra_) {
                    encodePicture(extra, *rearFrame, i, "MORE", 110, 150, false);
                }
            }
            if (audio_.codec) {
                encodeAudioUntil((i + 1) * o_.sampleRate / o_.framesPerSecond);
            }
        }
        drain(front_, true);
        if (rear_.codec) {
            drain(rear_, false);
        }
        for (Encoded& extra : extra_) {
            drain(extra, false);
        }
        if (audio_.codec) {
            drain(audio_, false);
        }
        check(av_write_trailer(out_.get()), "finish the file");
    }

private:
    FramePtr pictureFrame(const Encoded& e) {
        FramePtr f = makeFrame();
        f->format = e.codec->pix_fmt;
        f->width = e.codec->width;
        f->height = e.codec->height;
        check(av_frame_get_buffer(f.get(), 0), "picture buffer");
        return f;
    }

    void encodePicture(Encoded& e, AVFrame& f, std::int64_t index, const char* camera,
                       std::uint8_t u, std::uint8_t v, bool front) {
        check(av_frame_make_writable(&f), "picture buffer");
        paintPicture(f, index + o_.firstPicture, o_.framesPerSecond, camera, u, v, o_.noise);
        f.pts = index;
        check(avcodec_send_frame(e.codec.get(), &f), "encode a picture");
        receive(e, front);
    }

    void encodeAudioUntil(std::int64_t sampleEnd) {
        const int frameSize =
            audio_.codec->frame_size > 0 ? audio_.codec->frame_size : kPcmFrameSamples;
        while (samplesDone_ + frameSize <= sampleEnd) {
            FramePtr f = makeFrame();
            f->format = audio_.codec->sample_fmt;
            f->nb_samples = frameSize;
            f->sample_rate = o_.sampleRate;
            check(av_channel_layout_copy(&f->ch_layout, &audio_.codec->ch_layout), "layout");
            check(av_frame_get_buffer(f.get(), 0), "sound buffer");
            for (int s = 0; s < frameSize; ++s) {
                const double t = static_cast<double>(samplesDone_ + s) / o_.sampleRate;
                const double inBeep = std::fmod(t, 1.0) < kBeepSeconds ? 0.4 : 0.0;
                const double value = inBeep * std::sin(2 * 3.141592653589793 * kBeepHz * t);
                if (f->format == AV_SAMPLE_FMT_FLTP) {
                    reinterpret_cast<float*>(f->data[0])[s] = static_cast<float>(value);
                } else {
                    reinterpret_cast<std::int16_t*>(f->data[0])[s] =
                        static_cast<std::int16_t>(value * 32767);
                }
            }
            f->pts = samplesDone_;
            samplesDone_ += frameSize;
            check(avcodec_send_frame(audio_.codec.get(), f.get()), "encode sound");
            receive(audio_, false);
        }
    }

    void drain(Encoded& e, bool front) {
        avcodec_send_frame(e.codec.get(), nullptr);
        receive(e, front);
    }

    void receive(Encoded& e, bool front) {
        PacketPtr packet = makePacket();
        while (avcodec_receive_packet(e.codec.get(), packet.get()) == 0) {
            if (front) {
                attachRecords(*packet);
            }
            if (packet->duration == 0 && e.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                packet->duration = 1; // one picture: the file's length then counts the last one
            }
            av_packet_rescale_ts(packet.get(), e.codec->time_base, e.stream->time_base);
            const std::int64_t start = av_rescale_q(o_.startMs, {1, 1000}, e.stream->time_base);
            packet->pts += start;
            packet->dts += start;
            packet->stream_index = e.stream->index;
            check(av_interleaved_write_frame(out_.get(), packet.get()), "write a packet");
        }
    }

    // The records due before the next picture travel in this picture's access unit.
    void attachRecords(AVPacket& packet) {
        const std::int64_t nextMs = (packet.pts + 1) * 1000 / o_.framesPerSecond;
        std::vector<std::uint8_t> nals;
        while (!records_.empty() && static_cast<std::int64_t>(records_.front().timeMs) < nextMs) {
            const auto nal = buildRecordNal(records_.front(), o_.codec);
            nals.insert(nals.end(), nal.begin(), nal.end());
            records_.pop_front();
        }
        if (nals.empty()) {
            return;
        }
        const auto au = insertBeforeFirstSlice(
            std::span<const std::uint8_t>(packet.data, static_cast<std::size_t>(packet.size)), nals,
            o_.codec);
        PacketPtr replaced = makePacket();
        check(av_new_packet(replaced.get(), static_cast<int>(au.size())), "packet");
        std::copy(au.begin(), au.end(), replaced->data);
        check(av_packet_copy_props(replaced.get(), &packet), "packet");
        av_packet_unref(&packet);
        av_packet_move_ref(&packet, replaced.get());
    }

    RecordingOptions o_;
    OutputFormatPtr out_;
    Encoded front_;
    Encoded rear_;
    std::vector<Encoded> extra_;
    Encoded audio_;
    std::deque<DriveRecord> records_;
    std::int64_t samplesDone_ = 0;
};

} // namespace

std::string writeRecording(const std::string& path, const RecordingOptions& options) {
    try {
        Writer writer(path, options);
        writer.run();
        return {};
    } catch (const Failure& failure) {
        return failure.what();
    }
}

std::string isoTimeAfter(const std::string& iso, int ms) {
    std::int64_t us = 0;
    if (av_parse_time(&us, iso.c_str(), 0) < 0) {
        return {};
    }
    const std::time_t seconds = static_cast<std::time_t>((us + std::int64_t{ms} * 1000) / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string writePair(const std::string& frontPath, const std::string& rearPath,
                      const RecordingOptions& options, int rearLateMs) {
    RecordingOptions front = options;
    if (front.creationTime.empty()) {
        front.creationTime = "2019-01-01T12:00:00Z";
    }
    RecordingOptions rear = front;
    front.rearWidth = 0;
    rear.frontWidth = options.rearWidth;
    rear.frontHeight = options.rearHeight;
    rear.rearWidth = 0;
    rear.audio = AudioKind::None;
    rear.asRear = true;
    rear.videoBitRate = options.videoBitRate / 2; // as the rear stream of one file gets
    rear.driveRecords = false;                    // the front file carries them
    rear.creationTime = isoTimeAfter(front.creationTime, rearLateMs);
    rear.firstPicture =
        front.firstPicture + std::int64_t{rearLateMs} * front.framesPerSecond / 1000;
    if (const std::string error = writeRecording(frontPath, front); !error.empty()) {
        return error;
    }
    return writeRecording(rearPath, rear);
}

} // namespace kivo::samplegen
