#pragma once

#include "player/hresult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivo::drivedata {

// The G-sensor reading of one second.
struct GSample {
    std::int32_t second = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

// A position in degrees, south and west negative; (0, 0) where no fix arrived.
struct GpsFix {
    double latitude = 0.0;
    double longitude = 0.0;
    bool operator==(const GpsFix&) const = default;
};

// Where the records come from: fills buffer (length bytes on entry), sets the record's time in
// milliseconds, and answers 38 at the end, a negative code on failure, anything else per record.
using ReadNextSample =
    std::function<std::int32_t(std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs)>;
using player::kNoMoreSamples;
using player::kSampleBufferBytes;

// Text G readings are drawn up to this many graph pixels.
inline constexpr std::int32_t kMaxTextMagnitude = 32;
// Byte readings are scaled down when their largest magnitude is past this.
inline constexpr std::int32_t kBinaryMagnitudeScale = 30;

// The drive of one recording, one entry per second 0..durationSeconds.
struct DriveData {
    int durationSeconds = 0;
    std::vector<GSample> gSamples;
    std::vector<GpsFix> fixes;
    std::vector<std::int32_t> gMagnitude;
    std::vector<std::int32_t> speedKmh;
    double totalDistance = 0.0;    // metres
    std::int32_t averageSpeed = 0; // km/h
    std::int32_t maxSpeed = 0;     // km/h

    // False for a recording of 0 seconds or less: it has no tables at all.
    bool hasTables() const { return !speedKmh.empty(); }
};

// Reads every record and condenses them into per-second tables. A null reader leaves the
// tables zero; a duration of 0 or less makes no tables and reads nothing.
DriveData loadDriveData(int durationSeconds, const ReadNextSample& read);

} // namespace kivo::drivedata
