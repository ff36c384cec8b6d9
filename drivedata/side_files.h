#pragma once

#include "drivedata/layout_readings.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivo::drivedata {

// Files beside a recording with its base name that some cameras and tools write the track to:
// .nmea (NMEA lines), .gpx (a GPX track with times), .srt (subtitle cues with the position),
// and BlackVue's .gps (NMEA lines after "[Unix time in ms]") with .3gf (G records).

// The side file of a recording with that extension (".gpx"; the upper-case form too), if any.
std::optional<std::string> sideFile(const std::string& recording, std::string_view extension);

// Track points with times, timed from the first; a speed element (m/s) is used when present.
LayoutReadings readGpx(std::string_view text);

// Cues whose text holds "[latitude: ..] [longitude: ..]" or "GPS(lon,lat,alt)", timed by the
// cue's start.
LayoutReadings readSrt(std::string_view text);

// The first side file of the recording that holds a track, read; layout empty when none.
LayoutReadings readSideFiles(const std::string& recording);

// The side files of a recording of two files: the front file's, else the rear file's (rear
// empty: none).
LayoutReadings readSideFiles(const std::string& front, const std::string& rear);

} // namespace kivo::drivedata
