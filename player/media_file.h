#pragma once

#include "player/ffmpeg_ptr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo::player {

// The files of one recording: one file with one or two picture streams, or a pair, where the
// rear camera is written to a file of its own beside the front's.
struct RecordingFiles {
    std::string front;
    std::string rear; // empty: the front file holds the whole recording
    // How much later the rear file started than the front, by their names. The files' own
    // creation times take its place when both carry one.
    std::int64_t rearLateByNameUs = 0;
};

// Opens a file for reading; null when it is no media file FFmpeg can read.
FormatPtr openInput(const std::string& path, std::string* error = nullptr);

// The file's picture streams (cover pictures left out), in file order.
std::vector<int> videoStreamsOf(const AVFormatContext& format);

// The player builds pictures for one or two streams; with any other count it builds nothing.
inline bool playableStreamCount(std::size_t count) {
    return count == 1 || count == 2;
}

// Where the pictures of a recording start and how long they last, in microseconds of the file's
// clock. The origin is the first picture, so positions count from it. The end comes from the
// index when the index lies whole inside the file, else from the last timestamps in the file:
// read at its end, or, for AVI (whose packets carry no time), by a bounded scan from the start,
// whose packets then become format's index so that seeks work. So a recording cut short by power
// loss, or written to a pipe, reports what it really holds and plays like any other.
struct Timeline {
    std::int64_t originUs = 0;
    std::int64_t durationUs = 0;
};
Timeline measureTimeline(const std::string& path, AVFormatContext& format,
                         const std::vector<int>& videoStreams);

// When the file says it was made (its creation_time), in microseconds since 1970; nothing when
// it does not say or says what is no time.
std::optional<std::int64_t> creationTimeUs(const AVFormatContext& format);

// The length of a recording in milliseconds as the player reports it: 0 when the player would
// build nothing for it, -1 when it cannot be read.
std::int64_t probeDurationMs(const std::string& path);

} // namespace kivo::player
