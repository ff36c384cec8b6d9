#include "drivedata/distance.h"
#include "drivedata/drive_data.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kivo::drivedata {
namespace {

struct Record {
    std::uint32_t timeMs;
    std::vector<std::uint8_t> bytes;
};

Record text(std::uint32_t timeMs, const std::string& s) {
    return {timeMs, std::vector<std::uint8_t>(s.begin(), s.end())};
}

Record rmc(std::uint32_t timeMs, const char* lat, const char* ns, const char* lon, const char* ew,
           const char* knots, const char* status = "A") {
    return text(timeMs, std::string("$GPRMC,123519,") + status + "," + lat + "," + ns + "," + lon +
                            "," + ew + "," + knots + ",084.4,050413,,,A*6A");
}

Record bytesG(std::uint32_t timeMs, std::int8_t x, std::int8_t y, std::int8_t z) {
    return {timeMs,
            {'M', static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
             static_cast<std::uint8_t>(z), 0, 0, 0}};
}

// Hands the records out one by one, as the parse control does.
DriveData load(int duration, std::vector<Record> records) {
    std::size_t next = 0;
    return loadDriveData(
        duration,
        [&](std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs) -> std::int32_t {
            if (next == records.size()) {
                return kNoMoreSamples;
            }
            const Record& r = records[next++];
            std::memcpy(buffer, r.bytes.data(), r.bytes.size());
            *length = static_cast<std::int32_t>(r.bytes.size());
            *timeMs = r.timeMs;
            return 0;
        });
}

TEST(DriveData, CoordinatesAndHemispheres) {
    const DriveData d = load(3, {rmc(0, "3730.0101", "N", "12647.3599", "E", "0"),
                                 rmc(1000, "3730.0101", "S", "12647.3599", "W", "0")});
    EXPECT_NEAR(d.fixes[0].latitude, 37.5001683, 1e-7);
    EXPECT_NEAR(d.fixes[0].longitude, 126.7893316, 1e-7);
    EXPECT_NEAR(d.fixes[1].latitude, -37.5001683, 1e-7);
    EXPECT_NEAR(d.fixes[1].longitude, -126.7893316, 1e-7);
    EXPECT_EQ(d.fixes[2], GpsFix{});
}

TEST(DriveData, VoidSentencesCarryNothing) {
    const DriveData d = load(2, {rmc(0, "3730.0000", "N", "12700.0000", "E", "030.0", "V"),
                                 rmc(1000, "3731.0000", "N", "12700.0000", "E", "030.0", "V")});
    EXPECT_EQ(d.fixes[0], GpsFix{});
    EXPECT_EQ(d.speedKmh[0], 0);
    EXPECT_EQ(d.totalDistance, 0.0);
    EXPECT_EQ(d.maxSpeed, 0);
}

TEST(DriveData, SouthernFixesAreTheirTrueDistanceApart) {
    const DriveData north = load(2, {rmc(0, "3330.0000", "N", "07030.0000", "E", "0"),
                                     rmc(1000, "3331.0000", "N", "07030.0000", "E", "0")});
    const DriveData south = load(2, {rmc(0, "3330.0000", "S", "07030.0000", "W", "0"),
                                     rmc(1000, "3331.0000", "S", "07030.0000", "W", "0")});
    EXPECT_NEAR(north.totalDistance, 1849.0, 5.0); // one minute of latitude, about a sea mile
    EXPECT_NEAR(south.totalDistance, north.totalDistance, 0.01);
}

TEST(DriveData, SameSecondKeepsTheLaterSentenceAndCountsBothSteps) {
    const DriveData d = load(2, {rmc(0, "3730.0000", "N", "12700.0000", "E", "010.0"),
                                 rmc(1100, "3730.1000", "N", "12700.0000", "E", "010.0"),
                                 rmc(1900, "3730.2000", "N", "12700.0000", "E", "020.0")});
    EXPECT_NEAR(d.fixes[1].latitude, 37.50333333, 1e-7);
    EXPECT_NEAR(d.totalDistance, 2 * 185.0, 2.0);
    EXPECT_EQ(d.speedKmh[1], 37); // 20 knots
}

TEST(DriveData, ZeroFixBreaksTheDistanceChain) {
    const DriveData d =
        load(3, {rmc(0, "3730.0000", "N", "12700.0000", "E", "0"), rmc(1000, "", "N", "", "E", "0"),
                 rmc(2000, "3731.0000", "N", "12700.0000", "E", "0")});
    EXPECT_EQ(d.totalDistance, 0.0);
}

TEST(DriveData, SpeedsAverageAndBridging) {
    const DriveData d =
        load(5, {rmc(0, "", "N", "", "E", "021.6"), rmc(1000, "", "N", "", "E", "000.0"),
                 rmc(2000, "", "N", "", "E", "0"), rmc(3000, "", "N", "", "E", "0.0"),
                 rmc(4000, "", "N", "", "E", "021.6")});
    EXPECT_EQ(d.speedKmh, (std::vector<std::int32_t>{40, 40, 40, 0, 40, 0}));
    EXPECT_EQ(d.averageSpeed, 40); // "000.0" is not counted
    EXPECT_EQ(d.maxSpeed, 40);
}

TEST(DriveData, SlowSpeedsAreNotBridged) {
    const DriveData d =
        load(3, {rmc(0, "", "N", "", "E", "002.7"), rmc(1000, "", "N", "", "E", "000.0")});
    EXPECT_EQ(d.speedKmh[0], 5);
    EXPECT_EQ(d.speedKmh[1], 0);
}

// Only a missing speed (0) is a gap; a negative one is a reading and stays.
TEST(DriveData, NegativeSpeedsAreNotBridged) {
    const DriveData d =
        load(2, {rmc(0, "", "N", "", "E", "021.6"), rmc(1000, "", "N", "", "E", "-010.8")});
    EXPECT_EQ(d.speedKmh, (std::vector<std::int32_t>{40, -20, 0}));
}

TEST(DriveData, TextReadingsQuarteredSignedAndLimited) {
    const DriveData d = load(2, {text(0, "x -120[ff88] y +008[0008] z +003[0003]"),
                                 text(1000, "x +200[00c8] y -200[ff38] z +000[0000]")});
    EXPECT_EQ(d.gSamples[0].x, -30);
    EXPECT_EQ(d.gSamples[0].y, 2);
    EXPECT_EQ(d.gSamples[0].z, 0);
    EXPECT_EQ(d.gMagnitude[0], 32);
    EXPECT_EQ(d.gSamples[1].x, 50);
    EXPECT_EQ(d.gMagnitude[1], 32);
}

TEST(DriveData, ByteReadingsScaleByTheLargest) {
    const DriveData at59 = load(2, {bytesG(0, 20, -20, 19), bytesG(1000, 10, 0, 0)});
    EXPECT_EQ(at59.gMagnitude[0], 59);
    EXPECT_EQ(at59.gMagnitude[1], 10);
    const DriveData at60 = load(2, {bytesG(0, 20, -20, 20), bytesG(1000, 10, 0, 0)});
    EXPECT_EQ(at60.gMagnitude[0], 30);
    EXPECT_EQ(at60.gMagnitude[1], 5);
    EXPECT_EQ(at60.gSamples[0].y, -20);
}

TEST(DriveData, ZeroLengthRecordingHasNoTables) {
    bool asked = false;
    const DriveData d = loadDriveData(0, [&](std::uint8_t*, std::int32_t*, std::uint32_t*) {
        asked = true;
        return kNoMoreSamples;
    });
    EXPECT_FALSE(d.hasTables());
    EXPECT_FALSE(asked);
}

TEST(DriveData, SamplesPastTheEndAndFailuresStopOrSkip) {
    const DriveData past = load(1, {rmc(2500, "3730.0000", "N", "12700.0000", "E", "050.0")});
    EXPECT_EQ(past.maxSpeed, 0);
    int calls = 0;
    const DriveData failed = loadDriveData(3, [&](std::uint8_t*, std::int32_t*, std::uint32_t*) {
        ++calls;
        return -1;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(failed.hasTables());
}

TEST(Distance, VincentyEvaluatedOnce) {
    EXPECT_EQ(fixDistanceMetres({37.5, 127.0}, {37.5, 127.0}), 0.0);
    EXPECT_EQ(fixDistanceMetres({37.5, 127.0}, {0.0, 0.0}), 0.0);
    EXPECT_NEAR(fixDistanceMetres({37.5, 127.0}, {37.501, 127.0}), 110.95, 0.1);
    EXPECT_NEAR(fixDistanceMetres({37.5, 127.0}, {37.5, 127.001}), 88.4, 0.5);
}

TEST(DisplayRules, NeedleAndTexts) {
    const std::pair<int, int> needles[] = {{0, 0}, {2, 0}, {10, 3}, {12, 3}, {220, 87}, {300, 87}};
    for (const auto& [kmh, needle] : needles) {
        EXPECT_EQ(needlePosition(kmh, false), needle) << kmh;
    }
    EXPECT_EQ(needlePosition(100, true), 23);
    EXPECT_EQ(speedText(100, true), "62 mi/h");
    EXPECT_EQ(speedText(0, false), "0 km/h");
    EXPECT_EQ(distanceText(987.6, false), "0.99 km ");
    EXPECT_EQ(distanceText(0, true), "0 mi ");
    EXPECT_EQ(averageMaxText(0, 50, true), "0 / 31 mi/h ");
    EXPECT_EQ(averageMaxText(40, 0, true), "24 / 0 mi/h ");
    EXPECT_EQ(averageMaxText(40, 62, false), "40 / 62 km/h ");
    EXPECT_EQ(playTimeText(65, 120), "01:05 / 02:00");
}

} // namespace
} // namespace kivo::drivedata
