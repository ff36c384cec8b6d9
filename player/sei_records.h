#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kivo::player {

// Drive-data records ride in the front video stream as SEI "user data unregistered" messages
// (H.264 SEI, or HEVC prefix SEI) marked with this identifier, each with its time in milliseconds.
inline constexpr std::uint8_t kDriveDataUuid[16] = {'K', 'I', 'V', 'O', 'D', 'R', 'I', 'V',
                                                    'E', 'D', 'A', 'T', 'A', '0', '0', '1'};
// The longest record a reader hands on (the parse interface's buffer less its terminator).
inline constexpr std::size_t kMaxRecordBytes = 1023;

// The two codecs a camera writes; their NAL unit headers differ.
enum class VideoCodec { H264, Hevc };

struct DriveRecord {
    std::uint32_t timeMs = 0;
    std::vector<std::uint8_t> bytes;
};

// One SEI NAL unit carrying a record, with a four-byte start code in front.
std::vector<std::uint8_t> buildRecordNal(const DriveRecord& record,
                                         VideoCodec codec = VideoCodec::H264);

// Inserts NAL units (Annex B, with start codes) into an Annex B access unit before its first
// picture slice, where SEI belongs.
std::vector<std::uint8_t> insertBeforeFirstSlice(std::span<const std::uint8_t> accessUnit,
                                                 std::span<const std::uint8_t> nals,
                                                 VideoCodec codec = VideoCodec::H264);

// The records found in one access unit, Annex B (lengthSize 0) or length-prefixed (1..4).
std::vector<DriveRecord> extractRecords(std::span<const std::uint8_t> accessUnit, int lengthSize,
                                        VideoCodec codec = VideoCodec::H264);

// The size of the NAL length prefixes that a stream's codec configuration record (avcC, hvcC)
// announces; 0 when the stream's units carry start codes instead.
int nalLengthSize(std::span<const std::uint8_t> extradata, VideoCodec codec);

} // namespace kivo::player
