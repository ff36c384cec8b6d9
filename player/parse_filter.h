#pragma once

#include "player/hresult.h"
#include "player/media_file.h"
#include "player/sei_records.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace kivo::player {

// Hands out the drive-data records of a recording in order, with their times. It reads the file
// through a demuxer of its own that skips every stream but the front video, so it never
// disturbs playback and never decodes a picture.
class ParseFilterControl {
public:
    // Null when the file cannot be read or has no video stream.
    static std::unique_ptr<ParseFilterControl> open(const std::string& path);

    // The parse mode byte: 0 and 1 both deliver every record; kept for the callers that set it.
    HRESULT SetParseMode(std::uint8_t flag);
    // Copies the next record into buffer (up to *length bytes, NUL-terminated when it fits),
    // sets *length to the record's size and *timeMs to its time. kNoMoreSamples at the end,
    // E_FAIL on bad arguments or a read error.
    HRESULT ReadNextSample(std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs);

    std::uint8_t parseMode() const { return parseMode_; }

private:
    ParseFilterControl() = default;
    bool readMore();

    FormatPtr format_;
    PacketPtr packet_;
    int streamIndex_ = -1;
    int lengthSize_ = 0; // 0: start codes; else bytes of each NAL length prefix
    VideoCodec codec_ = VideoCodec::H264;
    bool ended_ = false;
    std::deque<DriveRecord> pending_;
    std::uint8_t parseMode_ = 1;
};

} // namespace kivo::player
