#pragma once

#include "drivedata/byte_source.h"
#include "drivedata/layout_readings.h"
#include "drivedata/mp4_index.h"

#include <optional>
#include <span>

namespace kivo::drivedata {

// Novatek-based cameras: 'freeGPS ' blocks in the media data, about one a second, listed by a
// 'gps ' box in the movie box or found by scanning. Fields little-endian from 0x10 (or 4 bytes
// later on some firmware): UTC time and date, status, hemispheres, DDDMM.MMMM floats, knots,
// course, accelerometer in 1/256 g.
inline constexpr std::uint32_t kNovatekIndexBox = fourcc("gps ");

// The reading of one block (size and tag included); null when it is not a block.
std::optional<DriveReading> readNovatekBlock(std::span<const std::uint8_t> block,
                                             std::uint32_t timeMs);

// Whether the file has the layout: a 'gps ' box, or a block near the start of the media data.
bool hasNovatekBlocks(const ByteSource& source, const Mp4File& file);

LayoutReadings readNovatek(const ByteSource& source, const Mp4File& file);

} // namespace kivo::drivedata
