#include "player/parse_filter.h"

#include <cstring>

namespace kivo::player {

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

std::int64_t probeDurationMs(const std::string& path) {
    const FormatPtr format = openInput(path);
    if (!format) {
        return -1;
    }
    return format->duration == AV_NOPTS_VALUE ? 0 : format->duration / 1000;
}

std::unique_ptr<ParseFilterControl> ParseFilterControl::open(const std::string& path) {
    if (auto mp4 = Mp4RecordReader::open(path)) {
        std::unique_ptr<ParseFilterControl> control(new ParseFilterControl());
        control->mp4_ = std::move(mp4);
        return control;
    }
    FormatPtr format = openInput(path);
    if (!format) {
        return nullptr;
    }
    int first = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (first < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            first = static_cast<int>(i);
        }
    }
    if (first < 0) {
        return nullptr;
    }
    std::unique_ptr<ParseFilterControl> control(new ParseFilterControl());
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard =
            static_cast<int>(i) == first ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVCodecParameters* par = format->streams[first]->codecpar;
    if (par->extradata_size >= 5 && par->extradata[0] == 1) {
        control->lengthSize_ = (par->extradata[4] & 3) + 1; // avcC
    }
    control->streamIndex_ = first;
    control->format_ = std::move(format);
    control->packet_ = makePacket();
    return control;
}

HRESULT ParseFilterControl::SetParseMode(std::uint8_t flag) {
    parseMode_ = flag;
    return S_OK;
}

bool ParseFilterControl::readMore() {
    while (mp4_ && pending_.empty() && !ended_) {
        ended_ = !mp4_->next(pending_);
    }
    while (pending_.empty() && !ended_) {
        const int rc = av_read_frame(format_.get(), packet_.get());
        if (rc < 0) {
            ended_ = true;
            break;
        }
        if (packet_->stream_index == streamIndex_) {
            for (DriveRecord& record :
                 extractRecords(std::span<const std::uint8_t>(
                                    packet_->data, static_cast<std::size_t>(packet_->size)),
                                lengthSize_)) {
                pending_.push_back(std::move(record));
            }
        }
        av_packet_unref(packet_.get());
    }
    return !pending_.empty();
}

HRESULT ParseFilterControl::ReadNextSample(std::uint8_t* buffer, std::int32_t* length,
                                           std::uint32_t* timeMs) {
    if (buffer == nullptr || length == nullptr || timeMs == nullptr || *length <= 0) {
        return E_FAIL;
    }
    if (!readMore()) {
        return kNoMoreSamples;
    }
    const DriveRecord record = std::move(pending_.front());
    pending_.pop_front();
    const auto room = static_cast<std::size_t>(*length);
    const std::size_t copied = std::min(record.bytes.size(), room);
    std::memcpy(buffer, record.bytes.data(), copied);
    if (copied < room) {
        buffer[copied] = 0;
    }
    *length = static_cast<std::int32_t>(record.bytes.size());
    *timeMs = record.timeMs;
    return S_OK;
}

} // namespace kivo::player
