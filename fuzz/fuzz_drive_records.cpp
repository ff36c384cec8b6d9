// Drive-data records as a recording delivers them: GPS sentences, text and byte G readings.
// Input: one byte of duration in seconds, then records separated by newlines, each a byte of
// its second followed by the record's bytes.
#include "drivedata/drive_data.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::drivedata;
    if (size == 0) {
        return 0;
    }
    const int duration = data[0];
    std::size_t pos = 1;
    (void)loadDriveData(
        duration, [&](std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs) {
            if (pos >= size) {
                return kNoMoreSamples;
            }
            const std::uint8_t* end = std::find(data + pos, data + size, '\n');
            const std::uint8_t* record = data + pos;
            pos = static_cast<std::size_t>(end - data) + 1;
            if (record == end) {
                *timeMs = 0;
                *length = 0;
                return std::int32_t{0}; // an empty record
            }
            *timeMs = static_cast<std::uint32_t>(record[0]) * 1000 + 999;
            const auto bytes = std::min<std::size_t>(static_cast<std::size_t>(end - record - 1),
                                                     static_cast<std::size_t>(*length));
            std::memcpy(buffer, record + 1, bytes);
            *length = static_cast<std::int32_t>(bytes);
            return std::int32_t{0};
        });
    return 0;
}
