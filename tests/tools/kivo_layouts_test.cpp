#include "tests/support/temp_folder.h"
#include "tools/kivo/commands.h"
#include "tools/samplegen/layout_writer.h"
#include "tools/samplegen/sample_writer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace kivo::cli {
namespace {

struct LayoutCase {
    const char* name;
    bool utc; // the layout gives the fixes' own UTC times, which the track keeps
};
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// A tiny silent recording of the front camera alone.
samplegen::RecordingOptions frontOnly(int seconds) {
    samplegen::RecordingOptions o;
    o.frontWidth = 64;
    o.frontHeight = 48;
    o.rearWidth = 0;
    o.audio = samplegen::AudioKind::None;
    o.framesPerSecond = 5;
    o.seconds = seconds;
    return o;
}

class KivoOtherLayouts : public testing::TestWithParam<LayoutCase> {};

// A small recording of each layout: its drive data come out of `kivo drivedata` and
// `kivo export` like the native records do.
TEST_P(KivoOtherLayouts, DriveDataAndGpxTrack) {
    test::TempFolder card;
    const samplegen::RecordingOptions o = frontOnly(4);
    const std::string native = card.path() + "native.mp4";
    ASSERT_EQ(samplegen::writeRecording(native, o), "");
    samplegen::Layout layout{};
    ASSERT_TRUE(samplegen::layoutNamed(GetParam().name, layout));
    // The name says 15:00 local; the layouts' own clocks say 12:00 UTC.
    const std::string path = card.path() + "20130405_150000_I1.mp4";
    ASSERT_EQ(samplegen::writeLayoutRecording(native, path, layout, o.seconds), "");

    std::ostringstream out, err;
    ASSERT_EQ(drivedataCommand({path, "--json"}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string json = out.str();
    EXPECT_EQ(json.rfind("{\"durationSeconds\": 4, ", 0), 0u) << json;
    // The writer's drive: from 37.5665 N 126.978 E north-east at about 50 km/h.
    EXPECT_NE(json.find("{\"s\": 1, \"lat\": 37.566"), std::string::npos) << json;
    EXPECT_NE(json.find("\"lng\": 126.978"), std::string::npos) << json;
    EXPECT_NE(json.find("\"speed\": 51, "), std::string::npos) << json;
    EXPECT_EQ(json.find("\"maxSpeed\": 0"), std::string::npos) << json;

    std::ostringstream gpx, gpxErr;
    ASSERT_EQ(exportCommand({path, "--format", "gpx", "--utc-offset", "+00:00"}, gpx, gpxErr), 0)
        << gpxErr.str();
    const std::string track = gpx.str();
    std::size_t points = 0;
    for (std::size_t at = track.find("<trkpt"); at != std::string::npos;
         at = track.find("<trkpt", at + 1)) {
        ++points;
    }
    EXPECT_EQ(points, 4u) << track;
    EXPECT_NE(track.find(GetParam().utc ? "<time>2013-04-05T12:00:01Z</time>"
                                        : "<time>2013-04-05T15:00:01Z</time>"),
              std::string::npos)
        << track;
}

INSTANTIATE_TEST_SUITE_P(Layouts, KivoOtherLayouts,
                         testing::Values(LayoutCase{"gpmf", true}, LayoutCase{"novatek", true},
                                         LayoutCase{"blackvue", true},
                                         LayoutCase{"nmea-track", true}, LayoutCase{"nmea", true},
                                         LayoutCase{"gpx", true}, LayoutCase{"srt", false},
                                         LayoutCase{"blackvue-files", true}),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// A side file is the track of a recording without records of its own, never a replacement.
TEST(KivoOtherLayouts, ARecordingsOwnRecordsComeBeforeASideFile) {
    test::TempFolder card;
    samplegen::RecordingOptions o = frontOnly(2);
    o.drive.south = true;
    const std::string path = card.path() + "130405_120000_I1.mp4";
    ASSERT_EQ(samplegen::writeRecording(path, o), "");
    card.write("130405_120000_I1.srt", "1\n00:00:00,000 --> 00:00:01,000\nGPS(10.0,50.0,1)\n");
    std::ostringstream out, err;
    ASSERT_EQ(drivedataCommand({path, "--json"}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"lat\": -37.56"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\"lat\": 50.0"), std::string::npos) << out.str();
}

} // namespace
} // namespace kivo::cli
