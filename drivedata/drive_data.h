#pragma once

#include "player/hresult.h"

#include <cstdint>
#include <functional>
#include <span>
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

// The per-second tables are never made longer than a day, whatever duration a file claims.
inline constexpr int kMaxDurationSeconds = 24 * 60 * 60;

// One g in a G sample (a text reading's value 256, a byte reading's 64).
inline constexpr std::int32_t kGUnitsPerG = 64;

// A reading of a camera that keeps its drive data in another layout, in the units of the
// tables. Fixes and G readings go through the same per-second rules as the records.
struct DriveReading {
    std::uint32_t timeMs = 0; // from the recording's start
    bool hasFix = false;      // a valid position (and speed, when known)
    GpsFix fix;
    double speedKmh = -1.0; // below 0: not given
    bool hasG = false;
    std::int32_t gx = 0;
    std::int32_t gy = 0;
    std::int32_t gz = 0;
    std::int64_t utcMs = 0; // the reading's own UTC time, ms since 1970; 0 when not given
};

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
    // UTC of the fix kept for each second (ms since 1970), 0 where the source gives none.
    std::vector<std::int64_t> utcMs;

    // False for a recording of 0 seconds or less: it has no tables at all.
    bool hasTables() const { return !speedKmh.empty(); }
};

// Reads every record and condenses them into per-second tables. A null reader leaves the
// tables zero; a duration of 0 or less makes no tables and reads nothing.
DriveData loadDriveData(int durationSeconds, const ReadNextSample& read);

// The same tables from readings of another layout. Readings are taken in time order; G readings
// are drawn like byte readings (scaled to the graph by their largest magnitude).
DriveData loadDriveReadings(int durationSeconds, std::span<const DriveReading> readings);

} // namespace kivo::drivedata
