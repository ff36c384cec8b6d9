#include "player/parse_filter.h"

#include <cstring>

namespace kivo::player {

std::unique_ptr<ParseFilterControl> ParseFilterControl::open(const std::string& path) {
    FormatPtr format = openInput(path);
    if (!format) {
        return nullptr;
    }
    const std::vector<int> video = videoStreamsOf(*format);
    if (video.empty()) {
        return nullptr;
    }
    const int first = video.front();
    std::unique_ptr<ParseFilterControl> control(new ParseFilterControl());
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard =
            static_cast<int>(i) == first ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVCodecParameters* par = format->streams[first]->codecpar;
    control->codec_ = par->codec_id == AV_CODEC_ID_HEVC ? VideoCodec::Hevc : VideoCodec::H264;
    control->lengthSize_ = nalLengthSize(
        std::span<const std::uint8_t>(par->extradata,
                                      static_cast<std::size_t>(std::max(par->extradata_size, 0))),
        control->codec_);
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
                                lengthSize_, codec_)) {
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
