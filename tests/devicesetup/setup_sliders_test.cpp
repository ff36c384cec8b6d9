#include "devicesetup/setup_sliders.h"
#include "tests/devicesetup/setup_fixture.h"

#include <climits>
#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

namespace kivo::devicesetup {
namespace {

const SliderRule& rule(int id) {
    for (const SliderRule& r : kSliderRules) {
        if (r.controlId == id) {
            return r;
        }
    }
    throw std::out_of_range("no slider");
}

TEST(SetupSliders, PositionsAndValues) {
    struct Case {
        int id;
        const char* battery; // sgBatVoltage
        int position;
        const char* value;
    };
    const Case cases[] = {
        {1091, "0", 0, "0"},    {1091, "0", 10, "10"},  {1092, "0", 0, "1"},
        {1094, "0", 2, "3"},    {1102, "0", 2, "15"},   {1102, "0", 3, "20"},
        {1111, "0", 4, "4"},    {1190, "0", 6, "100"},  {1191, "0", 0, "20"},
        {1198, "0", 2, "12.0"}, {1198, "1", 0, "23.8"}, {1199, "0", 10, "13.0"},
        {1199, "1", 5, "24.5"},
    };
    for (const Case& c : cases) {
        SetupRecord record = fixture::defaulted();
        record.set(Setting::sgBatVoltage, c.battery);
        EXPECT_EQ(sliderValueText(rule(c.id), c.position, record), c.value) << c.id;
        record.set(rule(c.id).setting, c.value);
        EXPECT_EQ(sliderPosition(rule(c.id), record), c.position) << c.id << " " << c.value;
    }
}

// Outside the range the held text stays; the position is computed all the same, never wrapped.
TEST(SetupSliders, ValuesOutsideTheRange) {
    const std::tuple<int, const char*, int> cases[] = {
        {1111, "9", 9},
        {1092, "-2147483648", INT_MIN},
        {1190, "2147483647", (2147483647 - 70) / 5},
        {1102, "abc", -1},
    };
    for (const auto& [id, held, position] : cases) {
        SetupRecord record = fixture::defaulted();
        record.set(rule(id).setting, held);
        EXPECT_EQ(sliderPosition(rule(id), record), position) << id << " " << held;
    }
}

} // namespace
} // namespace kivo::devicesetup
