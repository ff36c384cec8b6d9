#pragma once

#include "drivedata/drive_data.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::drivedata {

// What a reader of one layout found: its readings in the tables' units and, when part of the
// layout could not be read, what was wrong (the readings are then those before the damage).
struct LayoutReadings {
    std::string layout; // short name shown to the user: "GoPro GPMF", "NMEA side file", ...
    std::vector<DriveReading> readings;
    std::string problem;
    void note(const std::string& text) {
        if (problem.empty()) {
            problem = text;
        }
    }
};

inline constexpr double kStandardGravity = 9.80665; // m/s^2
inline constexpr double kKmhPerMetrePerSecond = 3.6;
inline constexpr double kKmhPerKnotSpeed = 1.852;

// Milliseconds since 1970 of a UTC calendar time; 0 for dates that cannot be.
std::int64_t utcMilliseconds(int year, int month, int day, int hour, int minute, int second,
                             int millisecond);

// A G reading in m/s^2 as G units; the tables hold whole units.
std::int32_t gUnitsFromMetresPerSecond2(double value);
std::int32_t gUnitsFromG(double value);

// The lines of a text, without their "\n" or "\r\n".
std::vector<std::string_view> textLines(std::string_view text);

// Sources without a speed (GGA, GPX, subtitle positions): the speed of each fix without one is
// the distance from the fix before over the time between them.
void fillMissingSpeeds(std::vector<DriveReading>& readings);

} // namespace kivo::drivedata
