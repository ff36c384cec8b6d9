#include "drivedata/drive_data.h"

#include "drivedata/distance.h"
#include "i18n/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace kivo::drivedata {
namespace {

constexpr double kKmhPerKnot = 1.852;
// ddmm.mmmm read as a whole number of ten-thousandths of a minute.
constexpr double kCoordinateScale = 10000.0;
constexpr std::int64_t kDegreeUnits = 1000000;
// Short gaps after a real reading are filled while the car moved faster than this.
constexpr std::int32_t kBridgeMinKmh = 5;
constexpr int kMaxBridgedSeconds = 2;

std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                            : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// ddmm.mmmm (or dddmm.mmmm) as degrees.
double coordinate(std::string_view field) {
    const double scaled = std::trunc(i18n::leadingDouble(field) * kCoordinateScale);
    if (!std::isfinite(scaled) || scaled == 0.0 || std::fabs(scaled) > 1e15) {
        return 0.0;
    }
    const auto v = static_cast<std::int64_t>(scaled);
    const std::int64_t degrees = v / kDegreeUnits;
    const std::int64_t rest = v % kDegreeUnits;
    return static_cast<double>(rest) / 60.0 / kCoordinateScale + static_cast<double>(degrees);
}

std::int32_t speedOf(std::string_view knots) {
    if (knots.empty() || knots == "0" || knots == "0.0") {
        return 0;
    }
    const double kmh = std::trunc(i18n::leadingDouble(knots) * kKmhPerKnot);
    return std::isfinite(kmh) ? static_cast<std::int32_t>(std::clamp(kmh, -1e6, 1e6)) : 0;
}

// The running state of one pass over the records.
struct Reader {
    DriveData& data;
    std::optional<GpsFix> previous;
    std::int64_t positiveSum = 0;
    std::int32_t positiveCount = 0;
    std::int32_t maxBinaryMagnitude = 0;
    int lastSecond = 0;

    void gps(std::string_view text, int k) {
        const auto f = splitFields(text);
        if (f.size() < 3 || f[0].find("$GPRMC") == std::string_view::npos || f[2] != "A") {
            return; // void or foreign sentences carry no fix
        }
        const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
        GpsFix fix{coordinate(field(3)), coordinate(field(5))};
        if (field(4) == "S") {
            fix.latitude = -fix.latitude;
        }
        if (field(6) == "W") {
            fix.longitude = -fix.longitude;
        }
        data.fixes[static_cast<std::size_t>(k)] = fix;
        const auto nonZero = [](const GpsFix& g) { return g.latitude != 0 && g.longitude != 0; };
        if (previous && nonZero(*previous) && nonZero(fix)) {
            data.totalDistance += fixDistanceMetres(*previous, fix);
        }
        previous = fix;
        const std::int32_t speed = speedOf(field(7));
        data.speedKmh[static_cast<std::size_t>(k)] = speed;
        if (speed > 0) {
            ++positiveCount;
            positiveSum += speed;
        }
        data.maxSpeed = std::max(data.maxSpeed, speed);
    }

    void textG(const char* text, int k) {
        std::array<char, 3> sign{};
        std::array<int, 3> value{};
        std::array<unsigned, 3> raw{};
        std::sscanf(text, "x %1c%03d[%04x] y %1c%03d[%04x] z %1c%03d[%04x]", &sign[0], &value[0],
                    &raw[0], &sign[1], &value[1], &raw[1], &sign[2], &value[2], &raw[2]);
        std::array<std::int32_t, 3> axis{};
        for (std::size_t i = 0; i < 3; ++i) {
            axis[i] = value[i] / 4 * (sign[i] == '-' ? -1 : 1);
        }
        store(k, axis, kMaxTextMagnitude);
    }

    void binaryG(const std::uint8_t* bytes, int k) {
        const std::array<std::int32_t, 3> axis = {static_cast<std::int8_t>(bytes[1]),
                                                  static_cast<std::int8_t>(bytes[2]),
                                                  static_cast<std::int8_t>(bytes[3])};
        const std::int32_t magnitude = store(k, axis, INT32_MAX);
        maxBinaryMagnitude = std::max(maxBinaryMagnitude, magnitude);
    }

    std::int32_t store(int k, const std::array<std::int32_t, 3>& axis, std::int32_t limit) {
        data.gSamples[static_cast<std::size_t>(k)] = {k, axis[0], axis[1], axis[2]};
        const std::int32_t magnitude =
            std::min(std::abs(axis[0]) + std::abs(axis[1]) + std::abs(axis[2]), limit);
        data.gMagnitude[static_cast<std::size_t>(k)] = magnitude;
        return magnitude;
    }

    void finish() {
        const std::int32_t quotient = maxBinaryMagnitude / kBinaryMagnitudeScale;
        if (maxBinaryMagnitude > kBinaryMagnitudeScale && quotient > 1) {
            for (int i = 0; i <= lastSecond; ++i) {
                data.gMagnitude[static_cast<std::size_t>(i)] /= quotient;
            }
        }
        if (positiveCount == 0) {
            return;
        }
        data.averageSpeed = static_cast<std::int32_t>(positiveSum / positiveCount);
        auto& speed = data.speedKmh;
        int filled = 0;
        for (int i = 0; i <= lastSecond; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (speed[at] > 0) {
                filled = 0;
            } else if (speed[at] == 0 && i >= 1 && filled < kMaxBridgedSeconds &&
                       speed[at - 1] > kBridgeMinKmh && (i == 1 || speed[at - 2] > kBridgeMinKmh)) {
                speed[at] = speed[at - 1];
                ++filled;
            }
        }
    }
};

} // namespace

DriveData loadDriveData(int durationSeconds, const ReadNextSample& read) {
    DriveData data;
    if (durationSeconds <= 0) {
        return data;
    }
    data.durationSeconds = durationSeconds;
    const auto entries = static_cast<std::size_t>(durationSeconds) + 1;
    data.gSamples.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        data.gSamples[i].second = static_cast<std::int32_t>(i);
    }
    data.fixes.resize(entries);
    data.gMagnitude.resize(entries);
    data.speedKmh.resize(entries);
    if (!read) {
        return data;
    }
    Reader reader{data, std::nullopt, 0, 0, 0, 0};
    std::array<std::uint8_t, kSampleBufferBytes + 1> buffer{};
    while (true) {
        buffer.fill(0);
        std::int32_t length = kSampleBufferBytes;
        std::uint32_t timeMs = 0;
        const std::int32_t rc = read(buffer.data(), &length, &timeMs);
        if (rc == kNoMoreSamples || rc < 0) {
            break;
        }
        const auto k = static_cast<std::int64_t>(timeMs / 1000);
        if (k > durationSeconds) {
            continue;
        }
        const int second = static_cast<int>(k);
        reader.lastSecond = second;
        const char* text = reinterpret_cast<const char*>(buffer.data());
        if (std::strstr(text, "$GPRMC") != nullptr) {
            reader.gps(std::string_view(text), second);
        } else if (buffer[0] == 'x') {
            reader.textG(text, second);
        } else if (buffer[0] == 'M') {
            reader.binaryG(buffer.data(), second);
        }
    }
    reader.finish();
    return data;
}

} // namespace kivo::drivedata
