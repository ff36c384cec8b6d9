#pragma once

#include "drivedata/byte_source.h"
#include "drivedata/layout_readings.h"
#include "drivedata/mp4_index.h"

#include <optional>
#include <string_view>

namespace kivo::drivedata {

// One RMC or GGA sentence of any talker ($GPRMC, $GNRMC, $GPGGA, ...).
struct NmeaSentence {
    bool rmc = false; // else GGA
    bool valid = false;
    GpsFix fix;
    double speedKmh = -1.0; // RMC only
    int timeOfDayMs = -1;   // hhmmss.sss
    std::int64_t utcMs = 0; // RMC with a date only
};

// Null for other sentences, and for a checksum that does not match.
std::optional<NmeaSentence> parseNmeaSentence(std::string_view line);

// NMEA lines (an .nmea side file): timed by their own clock from the first sentence. When RMC
// sentences are present GGA ones are left out (they repeat the same fixes without a speed).
LayoutReadings readNmeaLines(std::string_view text);

// The sentences of text that rides at a known time (a subtitle sample, a tagged line).
void addNmeaAt(std::string_view text, std::uint32_t timeMs, bool rmcOnly, LayoutReadings& out);

// NMEA sentences in a subtitle or text track (3GPP timed text: a 16-bit length, then the text),
// each sample timed by the track.
bool isTextTrack(const Mp4Track& track);
bool carriesNmea(const ByteSource& source, const Mp4Track& track);
LayoutReadings readNmeaTrack(const ByteSource& source, const Mp4Track& track);

} // namespace kivo::drivedata
