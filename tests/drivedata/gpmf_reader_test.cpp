#include "drivedata/distance.h"
#include "drivedata/foreign_layouts.h"
#include "drivedata/gpmf_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/samplegen/layout_writer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kivo::drivedata {
namespace {

using samplegen::Bytes;

std::string asText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Two fixes and four accelerometer readings in the second starting at 2000 ms.
Bytes oneSecond(int gpsFix = 3) {
    return samplegen::gpmfPayload(
        {{33.1268403, -117.3274043, 10.0}, {33.1278403, -117.3274043, 2.5}}, "190506181507.395",
        gpsFix, {{0, 0, 9.80665}, {9.80665, 0, 0}, {0, -19.6133, 0}, {0, 0, 0}});
}

TEST(GpmfPayload, FixesAndAccelerationsAreSpreadOverTheSecond) {
    LayoutReadings out;
    readGpmfPayload(oneSecond(), 2000, 1000, out);
    EXPECT_EQ(out.problem, "");
    std::vector<DriveReading> fixes, g;
    for (const DriveReading& r : out.readings) {
        (r.hasFix ? fixes : g).push_back(r);
    }
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[0].timeMs, 2000u);
    EXPECT_EQ(fixes[1].timeMs, 2500u);
    EXPECT_NEAR(fixes[0].fix.latitude, 33.1268403, 1e-9);
    EXPECT_NEAR(fixes[0].fix.longitude, -117.3274043, 1e-9);
    EXPECT_NEAR(fixes[0].speedKmh, 36.0, 1e-9); // 10 m/s
    EXPECT_NEAR(fixes[1].fix.latitude, 33.1278403, 1e-9);
    EXPECT_NEAR(fixes[1].speedKmh, 9.0, 1e-9);
    // 2019-05-06 18:15:07.395 UTC, and half a second later for the second fix.
    EXPECT_EQ(fixes[0].utcMs, 1557166507395LL);
    EXPECT_EQ(fixes[1].utcMs, 1557166507895LL);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[1].timeMs, 2250u);
    // 1 g is 64 units; the writer's 1/418 steps round to the nearest unit.
    EXPECT_EQ(g[0].gz, 64);
    EXPECT_EQ(g[1].gx, 64);
    EXPECT_EQ(g[2].gy, -128);
    EXPECT_EQ(g[3].gx, 0);
}

// Newer cameras: GPS9 with its own time and fix in each structure (TYPE "lllllllSS").
TEST(GpmfPayload, Gps9CarriesTimeAndFixPerSample) {
    Bytes scal, gps9;
    for (const std::uint32_t v : {10000000u, 10000000u, 1000u, 1000u, 100u, 1u, 1000u, 100u, 1u}) {
        samplegen::putBe32(scal, v);
    }
    const auto add = [&](std::int32_t lat, std::int32_t lon, std::uint32_t speedMm,
                         std::uint32_t fix) {
        for (const std::uint32_t v :
             {static_cast<std::uint32_t>(lat), static_cast<std::uint32_t>(lon), 12000u, speedMm, 0u,
              7065u, 65707395u}) { // 2019-05-06 18:15:07.395
            samplegen::putBe32(gps9, v);
        }
        samplegen::putBe16(gps9, 150);
        samplegen::putBe16(gps9, fix);
    };
    add(331268403, -1173274043, 10000, 3);
    add(331268403, -1173274043, 10000, 0); // no fix
    Bytes type;
    samplegen::putText(type, "lllllllSS");
    const Bytes stream = samplegen::concat({samplegen::gpmfRecord("TYPE", 'c', 1, 9, type),
                                            samplegen::gpmfRecord("SCAL", 'L', 4, 9, scal),
                                            samplegen::gpmfRecord("GPS9", '?', 32, 2, gps9)});
    const Bytes strm = samplegen::gpmfRecord("STRM", 0, 4, stream.size() / 4, stream);
    LayoutReadings out;
    readGpmfPayload(samplegen::gpmfRecord("DEVC", 0, 4, strm.size() / 4, strm), 0, 1000, out);
    EXPECT_EQ(out.problem, "");
    ASSERT_EQ(out.readings.size(), 1u);
    EXPECT_NEAR(out.readings[0].fix.latitude, 33.1268403, 1e-9);
    EXPECT_NEAR(out.readings[0].fix.longitude, -117.3274043, 1e-9);
    EXPECT_NEAR(out.readings[0].speedKmh, 36.0, 1e-9);
    EXPECT_EQ(out.readings[0].utcMs, 1557166507395LL);
}

TEST(GpmfPayload, NoFixMeansNoPosition) {
    LayoutReadings out;
    readGpmfPayload(oneSecond(0), 0, 1000, out);
    for (const DriveReading& r : out.readings) {
        EXPECT_FALSE(r.hasFix);
    }
}

class GpmfCut : public testing::TestWithParam<std::size_t> {};

// A payload cut anywhere gives what comes before the cut and says it is damaged.
TEST_P(GpmfCut, CutPayloadsGiveWhatCanBeRead) {
    Bytes payload = oneSecond();
    payload.resize(std::min(payload.size(), GetParam()));
    LayoutReadings out;
    readGpmfPayload(payload, 0, 1000, out);
    EXPECT_LE(out.readings.size(), 6u);
    if (GetParam() > 8 && GetParam() < oneSecond().size()) {
        EXPECT_NE(out.problem, "");
    }
}
INSTANTIATE_TEST_SUITE_P(Lengths, GpmfCut, testing::Values(0, 7, 8, 9, 40, 77, 120, 200, 10000));

TEST(GpmfPayload, HugeRepeatCountsAreCheckedAgainstThePayload) {
    Bytes bogus = samplegen::gpmfRecord("GPS5", 'l', 20, 1, Bytes(20, 1));
    bogus[6] = 0xFF; // repeat 65535 in a payload of one structure
    bogus[7] = 0xFF;
    LayoutReadings out;
    readGpmfPayload(bogus, 0, 1000, out);
    EXPECT_TRUE(out.readings.empty());
    EXPECT_NE(out.problem, "");
}

Bytes gpmfRecording(int seconds) {
    samplegen::TrackSpec data;
    data.handler = "meta";
    data.sampleEntry = samplegen::plainSampleEntry("gpmd");
    data.timescale = 1000;
    for (int s = 0; s < seconds; ++s) {
        data.samples.push_back(oneSecond());
        data.durations.push_back(1000);
    }
    samplegen::Mp4Spec spec;
    spec.tracks.push_back(data);
    return samplegen::writeMp4(spec);
}

TEST(GpmfRecording, FillsThePerSecondTables) {
    test::TempFolder folder;
    const std::string path = folder.write("GOPR0001.MP4", asText(gpmfRecording(3)));
    const LayoutReadings found = readForeignDriveData(path);
    EXPECT_EQ(found.layout, "GoPro GPMF");
    EXPECT_EQ(found.problem, "");
    const DriveData d = loadDriveReadings(3, found.readings);
    for (int s = 0; s < 3; ++s) {
        // The later fix of each second is kept; speed 2.5 m/s is 9 km/h.
        EXPECT_NEAR(d.fixes[s].latitude, 33.1278403, 1e-9);
        EXPECT_EQ(d.speedKmh[s], 9);
        EXPECT_EQ(d.gSamples[s].x, 0);
        EXPECT_EQ(d.utcMs[s], 1557166507895LL);
    }
    EXPECT_EQ(d.maxSpeed, 36);
    EXPECT_EQ(d.averageSpeed, (36 + 9) / 2);
    // Every step counts, not only the kept fix of each second: five steps of 0.001 degrees.
    const double step = fixDistanceMetres({33.1268403, -117.3274043}, {33.1278403, -117.3274043});
    EXPECT_NEAR(step, 110.9, 0.1);
    EXPECT_NEAR(d.totalDistance, 5 * step, 1e-6);
}

TEST(GpmfRecording, TruncatedFilesKeepWhatIsThere) {
    const Bytes whole = gpmfRecording(4);
    test::TempFolder folder;
    for (const std::size_t keep : {whole.size() / 3, whole.size() - 30, whole.size() - 1}) {
        const std::string path =
            folder.write("cut.mp4", asText(Bytes(whole.begin(), whole.begin() + keep)));
        const LayoutReadings found = readForeignDriveData(path);
        EXPECT_LE(found.readings.size(), 24u);
    }
}

// The camera maker's sample beside the repository, read independently by ExifTool.
TEST(GpmfRecording, RealCameraFileMatchesExifTool) {
    const std::filesystem::path sample =
        std::filesystem::path(KIVO_SOURCE_DIR) / "../shared/samples/telemetry/gopro-hero7-gpmf.mp4";
    if (!std::filesystem::exists(sample)) {
        GTEST_SKIP() << "no sample folder beside the repository";
    }
    const LayoutReadings found = readForeignDriveData(sample.string());
    EXPECT_EQ(found.layout, "GoPro GPMF");
    EXPECT_EQ(found.problem, "");
    std::vector<DriveReading> fixes;
    int accelerations = 0;
    for (const DriveReading& r : found.readings) {
        if (r.hasFix) {
            fixes.push_back(r);
        }
        accelerations += r.hasG ? 1 : 0;
    }
    ASSERT_EQ(fixes.size(), 199u);
    EXPECT_NEAR(fixes[0].fix.latitude, 33.1268403, 5e-8);
    EXPECT_NEAR(fixes[0].fix.longitude, -117.3274043, 5e-8);
    EXPECT_NEAR(fixes[0].speedKmh, 1.61 * 3.6, 1e-9);
    EXPECT_EQ(fixes[0].timeMs, 0u);
    EXPECT_EQ(fixes[0].utcMs, 1557166507395LL); // 2019:05:06 18:15:07.395
    EXPECT_NEAR(fixes.back().fix.latitude, 33.1266778, 5e-8);
    EXPECT_NEAR(fixes.back().speedKmh, 1.771 * 3.6, 1e-9);
    EXPECT_GT(accelerations, 2000); // about 200 a second over 11.7 s
    const DriveData d = loadDriveReadings(11, found.readings);
    EXPECT_EQ(d.speedKmh[0], 6); // 1.681 m/s, the last of the 16 fixes of the first payload
    EXPECT_GT(d.totalDistance, 0.0);
}

} // namespace
} // namespace kivo::drivedata
