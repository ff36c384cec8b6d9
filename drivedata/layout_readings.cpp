#include "drivedata/layout_readings.h"

#include "drivedata/distance.h"

#include <algorithm>
#include <cmath>

namespace kivo::drivedata {

std::int64_t utcMilliseconds(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    if (year < 1970 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || millisecond < 0 ||
        millisecond > 999) {
        return 0;
    }
    // Days from the civil date (proleptic Gregorian).
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000LL + millisecond;
}

std::int32_t gUnitsFromG(double value) {
    const double units = std::round(value * kGUnitsPerG);
    return std::isfinite(units) ? static_cast<std::int32_t>(std::clamp(units, -1e6, 1e6)) : 0;
}

std::int32_t gUnitsFromMetresPerSecond2(double value) {
    return gUnitsFromG(value / kStandardGravity);
}

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == text.npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void fillMissingSpeeds(std::vector<DriveReading>& readings) {
    const DriveReading* previous = nullptr;
    for (DriveReading& r : readings) {
        if (!r.hasFix) {
            continue;
        }
        if (r.speedKmh < 0) {
            r.speedKmh = 0;
            if (previous != nullptr && r.timeMs > previous->timeMs) {
                const double seconds = (r.timeMs - previous->timeMs) / 1000.0;
                r.speedKmh =
                    fixDistanceMetres(previous->fix, r.fix) / seconds * kKmhPerMetrePerSecond;
            }
        }
        previous = &r;
    }
}

} // namespace kivo::drivedata
