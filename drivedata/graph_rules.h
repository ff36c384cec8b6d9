#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rules of the graph strip under the position slider: its markers, curve heights and texts.
namespace kivo::drivedata {

inline constexpr int kSecondsPerMarker = 5;
inline constexpr int kMarkerIdBase = 25000;
// A recording shorter than a second is drawn on a scale of 100 and its marks read as percent.
inline constexpr int kPercentScale = 100;
// Recordings this long or shorter get no markers.
inline constexpr int kMarkerlessSeconds = 15;
inline constexpr int kGraphBaseline = 43; // pixels from the strip's top
// The speed curve: 5 km/h a pixel, cut at 32 pixels (160 km/h).
inline constexpr int kKmhPerPixel = 5;
inline constexpr int kSpeedCurvePixels = 32;
inline constexpr int kCurveLift = 2; // pixels the curves sit above the baseline

struct GraphMarker {
    int id;
    int second;
};

// The strip's scale: the duration, or 100 in percent mode.
int graphScale(int durationSeconds);
bool percentMode(int durationSeconds);
// Marker k stands for second 5k (id 25000 + k), for every 5k below the scale - 1.
std::vector<GraphMarker> graphMarkers(int durationSeconds, bool hasBookmarkFlags);
int speedCurveY(std::int32_t kmh);
int gCurveY(std::int32_t magnitude);
// "mm:ss", or "n %" in percent mode.
std::string markerTime(int second, bool percent);
// "[ mm:ss ] question", or "[ n % ] question" in percent mode.
std::string markerQuestion(int second, bool percent, const std::string& question);

} // namespace kivo::drivedata
