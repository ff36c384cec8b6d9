#pragma once

#include "drivedata/byte_source.h"
#include "drivedata/layout_readings.h"
#include "drivedata/mp4_index.h"

#include <optional>
#include <span>
#include <string_view>

namespace kivo::drivedata {

// BlackVue: a top-level 'free' box of tagged blocks (big-endian length, 4-character tag, data):
// 'gps ' holds NMEA lines each after "[Unix time in ms]", '3gf ' 10-byte G records (big-endian
// ms from the start, three signed 16-bit axes in tenths of a g) ended by ten 0xFF bytes.
// The GPS lines are timed from the first line's time.
void readBlackVueBlocks(std::span<const std::uint8_t> payload, LayoutReadings& out);

// The two blocks' contents, also written beside a recording as side files (.gps, .3gf).
void readBlackVueGpsLines(std::string_view text, LayoutReadings& out);
void readBlackVueSensor(std::span<const std::uint8_t> data, LayoutReadings& out);

// The top-level box that holds the blocks, if any.
std::optional<Mp4Box> blackVueBox(const ByteSource& source, const Mp4File& file);

LayoutReadings readBlackVue(const ByteSource& source, const Mp4Box& box);

} // namespace kivo::drivedata
