#include "tools/samplegen/drive_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kivo::samplegen {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kKnotsPerKmh = 1.0 / 1.852;
constexpr double kMetresPerDegreeLatitude = 111320.0;
// A hard hit: well above the strip's ordinary readings.
constexpr int kShockQuarterUnits = 120;

// Speed in km/h at a second: pull away, cruise with some life in it, slow for a light.
double speedAt(int second) {
    const int phase = second % 60;
    if (phase < 10) {
        return 6.0 * phase;
    }
    if (phase < 45) {
        return 60.0 + 12.0 * std::sin(second / 7.0);
    }
    if (phase < 52) {
        return 60.0 - 8.5 * (phase - 45);
    }
    return 0.0;
}

std::string gText(int x, int y, int z) {
    const auto axis = [](char name, int v) {
        char text[32];
        std::snprintf(text, sizeof text, "%c %c%03d[%04x]", name, v < 0 ? '-' : '+', std::abs(v),
                      static_cast<unsigned>(v) & 0xFFFFu);
        return std::string(text);
    };
    return axis('x', x) + " " + axis('y', y) + " " + axis('z', z);
}

player::DriveRecord textRecord(std::uint32_t timeMs, const std::string& text) {
    return {timeMs, std::vector<std::uint8_t>(text.begin(), text.end())};
}

} // namespace

std::string nmeaCoordinate(double degrees, bool longitude) {
    const double value = std::fabs(degrees);
    const int whole = static_cast<int>(value);
    const double minutes = (value - whole) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, longitude ? "%03d%07.4f" : "%02d%07.4f", whole, minutes);
    return text;
}

std::string nmeaChecksum(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char text[4];
    std::snprintf(text, sizeof text, "%02X", sum & 0xFF);
    return text;
}

std::vector<player::DriveRecord> simulateDrive(const DriveOptions& o, int seconds) {
    std::vector<player::DriveRecord> records;
    double latitude = std::fabs(o.startLatitude);
    double longitude = std::fabs(o.startLongitude);
    double heading = 60.0; // degrees from north
    unsigned seed = 12345;
    const auto noise = [&seed](int span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(2 * span + 1)) - span;
    };
    for (int s = 0; s < seconds; ++s) {
        const double kmh = o.stopSeconds.contains(s) ? 0.0 : speedAt(s) * o.speedScale;
        const std::uint32_t t = static_cast<std::uint32_t>(s) * 1000u;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.000", (o.startHourUtc + s / 3600) % 24,
                      s / 60 % 60, s % 60);
        char speed[16];
        std::snprintf(speed, sizeof speed, "%05.1f", kmh * kKnotsPerKmh);
        std::string body;
        if (o.voidSeconds.contains(s)) {
            body = std::string("GPRMC,") + time + ",V,,,,,,,,,,N";
        } else {
            char rest[96];
            std::snprintf(rest, sizeof rest, ",%s,%05.1f,%06d,,,A", speed, heading, o.dateDdMmYy);
            body = std::string("GPRMC,") + time + ",A," + nmeaCoordinate(latitude, false) + "," +
                   (o.south ? "S" : "N") + "," + nmeaCoordinate(longitude, true) + "," +
                   (o.west ? "W" : "E") + rest;
        }
        records.push_back(textRecord(t, "$" + body + "*" + nmeaChecksum(body)));
        for (int g = 0; g < o.gReadingsPerSecond; ++g) {
            const auto at = t + static_cast<std::uint32_t>(g * 1000 / o.gReadingsPerSecond + 10);
            const bool shock = o.shockSeconds.contains(s) && g == 0;
            int x = noise(6) + (shock ? kShockQuarterUnits : 0);
            int y = noise(6) - (shock ? kShockQuarterUnits / 2 : 0);
            int z = noise(4);
            if (o.binaryG) {
                x = std::clamp(x / 2, -127, 127);
                y = std::clamp(y / 2, -127, 127);
                z = std::clamp(z / 2, -127, 127);
                records.push_back({at,
                                   {'M', static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(z), 0, 0, 0}});
            } else {
                records.push_back(textRecord(at, gText(x, y, z)));
            }
        }
        // Move on along the heading.
        const double metres = kmh / 3.6;
        const double rad = heading * kPi / 180.0;
        latitude += metres * std::cos(rad) / kMetresPerDegreeLatitude;
        longitude +=
            metres * std::sin(rad) / (kMetresPerDegreeLatitude * std::cos(latitude * kPi / 180.0));
        heading = std::fmod(heading + 3.0 * std::sin(s / 11.0) + 360.0, 360.0);
    }
    return records;
}

} // namespace kivo::samplegen
