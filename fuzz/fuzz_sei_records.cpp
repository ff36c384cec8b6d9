// The SEI record reader on one access unit of a recording's front video stream.
// Input: one byte choosing the codec and the NAL framing, then the access unit.
#include "fuzz/fuzz_support.h"
#include "player/sei_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::player;
    if (size == 0) {
        return 0;
    }
    const int lengthSize = data[0] & 7; // 0: start codes; 5..7 are no valid size either
    const VideoCodec codec = (data[0] & 8) != 0 ? VideoCodec::Hevc : VideoCodec::H264;
    const std::span<const std::uint8_t> unit(data + 1, size - 1);
    (void)extractRecords(unit, lengthSize, codec);
    (void)nalLengthSize(unit, codec);
    return 0;
}
