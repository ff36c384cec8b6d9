#pragma once

#include "drivedata/byte_source.h"
#include "drivedata/layout_readings.h"
#include "drivedata/mp4_index.h"

#include <span>

namespace kivo::drivedata {

// GoPro's GPMF telemetry: key-length-value records in the payloads of an MP4 data track whose
// sample entry is 'gpmd'. GPS5/GPS9 give fixes, ACCL the accelerometer.
inline constexpr std::uint32_t kGpmfFormat = fourcc("gpmd");

// The readings of one payload that covers [startMs, startMs + durationMs): the samples of each
// stream are spread evenly over that time.
void readGpmfPayload(std::span<const std::uint8_t> payload, std::int64_t startMs,
                     std::int64_t durationMs, LayoutReadings& out);

// Every payload of the track, read straight from its place in the file.
LayoutReadings readGpmfTrack(const ByteSource& source, const Mp4Track& track);

} // namespace kivo::drivedata
