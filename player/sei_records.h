#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kivo::player {

// Drive-data records ride in the front video stream as H.264 SEI "user data unregistered"
// messages marked with this identifier, each with its time in milliseconds.
inline constexpr std::uint8_t kDriveDataUuid[16] = {'K', 'I', 'V', 'O', 'D', 'R', 'I', 'V',
                                                    'E', 'D', 'A', 'T', 'A', '0', '0', '1'};
// The longest record a reader hands on (the parse interface's buffer less its terminator).
inline constexpr std::size_t kMaxRecordBytes = 1023;

struct DriveRecord {
    std::uint32_t timeMs = 0;
    std::vector<std::uint8_t> bytes;
};

// One SEI NAL unit carrying a record, with a four-byte start code in front.
std::vector<std::uint8_t> buildRecordNal(const DriveRecord& record);

// Inserts NAL units (Annex B, with start codes) into an Annex B access unit before its first
// picture slice, where SEI belongs.
std::vector<std::uint8_t> insertBeforeFirstSlice(std::span<const std::uint8_t> accessUnit,
                                                 std::span<const std::uint8_t> nals);

// The records found in one access unit, Annex B or length-prefixed (lengthSize 1..4).
std::vector<DriveRecord> extractRecords(std::span<const std::uint8_t> accessUnit, int lengthSize);

} // namespace kivo::player
