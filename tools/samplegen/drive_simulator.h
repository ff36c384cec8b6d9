#pragma once

#include "player/sei_records.h"

#include <set>
#include <string>
#include <vector>

namespace kivo::samplegen {

// How the generated drive goes.
struct DriveOptions {
    double startLatitude = 37.5665;   // degrees; the sign is set by south
    double startLongitude = 126.9780; // degrees; the sign is set by west
    bool south = false;
    bool west = false;
    bool binaryG = false; // "M" byte readings instead of text readings
    int gReadingsPerSecond = 5;
    std::set<int> voidSeconds;  // seconds whose GPS sentence has the void status
    std::set<int> shockSeconds; // seconds with a hard G reading
    std::set<int> stopSeconds;  // seconds standing still (speed "000.0")
    int startHourUtc = 12;      // clock time of the sentences
    int dateDdMmYy = 50413;     // 05 April 2013
    double speedScale = 1.0;    // 0 for a parked camera
};

// A plausible drive: speeds that rise, cruise and fall, a heading that wanders, one GPS sentence
// per second and several G readings per second, as records with their times.
std::vector<player::DriveRecord> simulateDrive(const DriveOptions& options, int seconds);

// NMEA helpers, public for the tests.
std::string nmeaCoordinate(double degrees, bool longitude); // "ddmm.mmmm" / "dddmm.mmmm"
std::string nmeaChecksum(const std::string& body);          // two hex digits over the body

} // namespace kivo::samplegen
