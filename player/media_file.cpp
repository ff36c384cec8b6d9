#include "player/media_file.h"

#include "player/media_time.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <algorithm>
#include <cstring>
#include <optional>

namespace kivo::player {
namespace {

// The scan of a file without a sound index reads at most this many packets (over two hours of
// two cameras at 30 pictures per second) ...
constexpr int kMaxScanPackets = 500'000;
// ... and, where packets carry their time, only this much of the file's end.
constexpr std::int64_t kTailScanBytes = 4 * 1024 * 1024;

std::optional<std::int64_t> frameUs(const AVFormatContext& format, int index) {
    AVStream* st = format.streams[index];
    const AVRational rate = av_guess_frame_rate(const_cast<AVFormatContext*>(&format), st, nullptr);
    if (rate.num <= 0 || rate.den <= 0) {
        return std::nullopt;
    }
    return av_rescale(kUsPerSecond, rate.den, rate.num);
}

std::int64_t toUs(std::int64_t ts, AVRational timeBase) {
    return av_rescale_q(ts, timeBase, AVRational{1, AV_TIME_BASE});
}

// The end of the pictures by the index, when every stream has one and each lies inside the file.
std::optional<std::int64_t> endFromIndex(const AVFormatContext& format,
                                         const std::vector<int>& streams, bool avi) {
    const std::int64_t fileBytes = format.pb != nullptr ? avio_size(format.pb) : -1;
    std::optional<std::int64_t> end;
    for (const int index : streams) {
        AVStream* st = format.streams[index];
        const int entries = avformat_index_get_entries_count(st);
        // FFmpeg's AVI reader indexes what it has read so far; only an index that holds as many
        // pictures as the header counts is the file's own.
        if (entries <= 0 || (avi && st->nb_frames != entries)) {
            return std::nullopt;
        }
        const AVIndexEntry* last = avformat_index_get_entry(st, entries - 1);
        if (last == nullptr || last->timestamp == AV_NOPTS_VALUE ||
            (fileBytes > 0 && last->pos + last->size > fileBytes)) {
            return std::nullopt;
        }
        const std::int64_t lastUs =
            toUs(last->timestamp, st->time_base) + frameUs(format, index).value_or(0);
        end = std::max(end.value_or(lastUs), lastUs);
    }
    return end;
}

// Records the end of a packet of one of the streams.
void notePacketEnd(const AVFormatContext& format, const AVPacket& packet,
                   const std::vector<int>& streams, std::optional<std::int64_t>& end) {
    const int index = packet.stream_index;
    const std::int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0 || ts == AV_NOPTS_VALUE ||
        std::find(streams.begin(), streams.end(), index) == streams.end()) {
        return; // the picture a cut went through never shows
    }
    const AVRational timeBase = format.streams[index]->time_base;
    const std::int64_t length =
        packet.duration > 0 ? toUs(packet.duration, timeBase) : frameUs(format, index).value_or(0);
    const std::int64_t packetEnd = toUs(ts, timeBase) + length;
    end = std::max(end.value_or(packetEnd), packetEnd);
}

// The end of the pictures by reading the file's last bytes, in a demuxer of its own.
std::optional<std::int64_t> endFromTail(const std::string& path, const std::vector<int>& streams,
                                        std::int64_t fromByte) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    FormatPtr format(raw);
    if (av_seek_frame(format.get(), -1, fromByte, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_ANY) < 0) {
        return std::nullopt;
    }
    PacketPtr packet = makePacket();
    std::optional<std::int64_t> end;
    for (int n = 0; n < kMaxScanPackets && av_read_frame(format.get(), packet.get()) >= 0; ++n) {
        notePacketEnd(*format, *packet, streams, end);
        av_packet_unref(packet.get());
    }
    return end;
}

// The end of the pictures of an AVI without an index, by reading it through from the start.
// Reading makes FFmpeg's AVI reader index every packet it passes, but as a key frame; the true
// key frames are marked here, so that seeks land on pictures that can be decoded. The file is
// then wound back to its start.
std::optional<std::int64_t> endFromAviScan(AVFormatContext& format,
                                           const std::vector<int>& streams) {
    PacketPtr packet = makePacket();
    std::optional<std::int64_t> end;
    for (int n = 0; n < kMaxScanPackets && av_read_frame(&format, packet.get()) >= 0; ++n) {
        notePacketEnd(format, *packet, streams, end);
        AVStream* st = format.streams[packet->stream_index];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && packet->dts != AV_NOPTS_VALUE &&
            (packet->flags & AV_PKT_FLAG_KEY) == 0) {
            const int at = av_index_search_timestamp(st, packet->dts, AVSEEK_FLAG_ANY);
            const AVIndexEntry* entry = avformat_index_get_entry(st, at);
            if (entry != nullptr && entry->timestamp == packet->dts) {
                av_add_index_entry(st, entry->pos, entry->timestamp, entry->size,
                                   entry->min_distance, 0);
            }
        }
        av_packet_unref(packet.get());
    }
    av_seek_frame(&format, -1, 0, AVSEEK_FLAG_BACKWARD);
    return end;
}

} // namespace

FormatPtr openInput(const std::string& path, std::string* error) {
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    FormatPtr format(raw);
    if (rc >= 0) {
        rc = avformat_find_stream_info(format.get(), nullptr);
    }
    if (rc < 0) {
        if (error != nullptr) {
            *error = avError(rc);
        }
        return nullptr;
    }
    return format;
}

std::vector<int> videoStreamsOf(const AVFormatContext& format) {
    std::vector<int> streams;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* st = format.streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            streams.push_back(static_cast<int>(i));
        }
    }
    return streams;
}

Timeline measureTimeline(const std::string& path, AVFormatContext& format,
                         const std::vector<int>& videoStreams) {
    Timeline timeline;
    if (videoStreams.empty()) {
        return timeline;
    }
    std::optional<std::int64_t> origin;
    for (const int index : videoStreams) {
        const AVStream* st = format.streams[index];
        if (st->start_time != AV_NOPTS_VALUE) {
            const std::int64_t startUs = toUs(st->start_time, st->time_base);
            origin = std::min(origin.value_or(startUs), startUs);
        }
    }
    if (!origin) {
        origin = format.start_time != AV_NOPTS_VALUE ? format.start_time : 0;
    }
    timeline.originUs = *origin;

    const bool avi = std::strcmp(format.iformat->name, "avi") == 0;
    std::optional<std::int64_t> end = endFromIndex(format, videoStreams, avi);
    if (!end && avi) {
        end = endFromAviScan(format, videoStreams);
    } else if (!end && format.pb != nullptr) {
        const std::int64_t fileBytes = avio_size(format.pb);
        end =
            endFromTail(path, videoStreams, std::max<std::int64_t>(0, fileBytes - kTailScanBytes));
    }
    if (end) {
        timeline.durationUs = std::max<std::int64_t>(0, *end - timeline.originUs);
    }
    return timeline;
}

std::optional<std::int64_t> creationTimeUs(const AVFormatContext& format) {
    const AVDictionaryEntry* entry = av_dict_get(format.metadata, "creation_time", nullptr, 0);
    std::int64_t us = 0;
    if (entry == nullptr || av_parse_time(&us, entry->value, 0) < 0) {
        return std::nullopt;
    }
    return us;
}

std::int64_t probeDurationMs(const std::string& path) {
    FormatPtr format = openInput(path);
    if (!format) {
        return -1;
    }
    const std::vector<int> video = videoStreamsOf(*format);
    if (!playableStreamCount(video.size())) {
        return 0;
    }
    return measureTimeline(path, *format, video).durationUs / kUsPerMs;
}

} // namespace kivo::player
