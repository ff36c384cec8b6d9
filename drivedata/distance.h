#pragma once

#include "drivedata/drive_data.h"

#include <string>

namespace kivo::drivedata {

inline constexpr double kKmPerMile = 1.609344;

// Metres between two fixes on the WGS-84 ellipsoid: Vincenty's inverse formula evaluated once.
// 0 when the fixes are equal or the later one is (0, 0).
double fixDistanceMetres(const GpsFix& earlier, const GpsFix& later);

// A km/h speed in the unit shown, cut to a whole number.
int displaySpeed(int kmh, bool miles);

// The speed gauge's needle (0..87) for a speed in the unit shown.
inline constexpr int kNeedleCount = 88;
int needlePosition(int kmh, bool miles);

// The display texts of the drive data, trailing spaces included.
std::string distanceText(double metres, bool miles);                // "0.99 km "
std::string averageMaxText(int averageKmh, int maxKmh, bool miles); // "40 / 62 km/h "
std::string speedText(int kmh, bool miles);                         // "62 km/h"
std::string playTimeText(int currentSecond, int durationSeconds);   // "01:05 / 02:00"

} // namespace kivo::drivedata
