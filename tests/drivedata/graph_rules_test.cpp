#include "drivedata/graph_rules.h"

#include <gtest/gtest.h>

namespace kivo::drivedata {
namespace {

struct MarkerCase {
    const char* name;
    int duration;
    bool flags;
    std::vector<int> seconds;
    int firstId;
};

class MarkerTest : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, EveryFiveSecondsBelowTheEnd) {
    const MarkerCase& c = GetParam();
    const std::vector<GraphMarker> markers = graphMarkers(c.duration, c.flags);
    std::vector<int> seconds;
    for (const GraphMarker& m : markers) {
        seconds.push_back(m.second);
        EXPECT_EQ(m.id, kMarkerIdBase + m.second / kSecondsPerMarker);
    }
    EXPECT_EQ(seconds, c.seconds);
    if (!markers.empty()) {
        EXPECT_EQ(markers.front().id, c.firstId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Durations, MarkerTest,
    testing::Values(
        MarkerCase{"fifteen_seconds", 15, true, {}, 0},
        MarkerCase{"sixteen_seconds", 16, true, {5, 10}, 25001},
        MarkerCase{
            "sixty_one_seconds", 61, true, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}, 25001},
        MarkerCase{"no_flags", 61, false, {}, 0},
        MarkerCase{"percent_mode",
                   0,
                   true,
                   {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95},
                   25001}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GraphCurves, SpeedIsCutAt160) {
    EXPECT_EQ(speedCurveY(0), 41);
    EXPECT_EQ(speedCurveY(5), 40);
    EXPECT_EQ(speedCurveY(250), speedCurveY(160));
    EXPECT_EQ(speedCurveY(160), 9);
    EXPECT_EQ(gCurveY(40), 1); // G has no limit of its own
}

TEST(GraphTexts, MinutesOrPercent) {
    EXPECT_EQ(markerTime(65, false), "01:05");
    EXPECT_EQ(markerTime(65, true), "65 %");
    EXPECT_EQ(markerQuestion(10, false, "Q?"), "[ 00:10 ] Q?");
    EXPECT_EQ(markerQuestion(10, true, "Q?"), "[ 10 % ] Q?");
}

} // namespace
} // namespace kivo::drivedata
