#pragma once

#include "drivedata/byte_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo::drivedata {

// One box of an MP4/QuickTime file: where it starts, its header and its whole size.
struct Mp4Box {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t headerSize = 8;
    std::uint64_t size = 0;
    std::uint64_t payloadOffset() const { return offset + headerSize; }
    std::uint64_t payloadSize() const { return size - headerSize; }
};

// The boxes directly inside [begin, end). A box that claims more room than there is ends the
// list and is described in problem.
std::vector<Mp4Box> listBoxes(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
                              std::string* problem);
// The same over bytes in memory (a box's payload); offsets are into those bytes.
std::vector<Mp4Box> listBoxes(std::span<const std::uint8_t> bytes, std::string* problem);
std::optional<Mp4Box> findBox(const std::vector<Mp4Box>& boxes, std::uint32_t type);

struct Mp4Sample {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::int64_t time = 0; // track time units from the track's start
    std::uint32_t duration = 0;
};

struct Mp4Track {
    std::uint32_t handler = 0; // 'vide', 'soun', 'meta', 'text', 'sbtl', ...
    std::uint32_t format = 0;  // the first sample entry's code: 'avc1', 'gpmd', 'tx3g', ...
    std::uint32_t timescale = 0;
    std::vector<std::uint8_t> sampleEntry; // the first sample entry, header included
    std::vector<Mp4Sample> samples;
    // Track units as ms; times past a year (a damaged table) read as a year.
    std::int64_t milliseconds(std::int64_t time) const;
};

// What the index of a file says. An index cut short or pointing past the end of the file keeps
// what could be read; problem then says what was wrong.
struct Mp4File {
    bool isMp4 = false;
    std::vector<Mp4Box> top;
    std::vector<std::uint8_t> moov;   // payload of the movie box
    std::vector<Mp4Box> moovChildren; // offsets into moov
    std::vector<Mp4Track> tracks;
    std::string problem;
};

// The movie box is read whole only up to this size; a bigger one is taken as damaged.
inline constexpr std::uint64_t kMaxMovieBoxBytes = 64ull << 20;

Mp4File readMp4(const ByteSource& source);

} // namespace kivo::drivedata
