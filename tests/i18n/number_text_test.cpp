#include "i18n/number_text.h"
#include "i18n/text_codec.h"

#include <gtest/gtest.h>

namespace kivo::i18n {
namespace {

TEST(NumberText, LeadingIntReadsLikeAtoi) {
    const std::pair<std::string_view, int> cases[] = {
        {"80", 80},
        {"abc", 0},
        {"", 0},
        {" 12x", 12},
        {"-5", -5},
        {"007", 7},
        {"99999999999", 2147483647},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(leadingInt(input), expected) << input;
    }
    EXPECT_EQ(leadingInt(u"009"), 9);
}

TEST(NumberText, LeadingDoubleStopsAtTheFirstForeignCharacter) {
    EXPECT_EQ(leadingDouble("130405123456"), 130405123456.0);
    EXPECT_EQ(leadingDouble("1304ab123456"), 1304.0);
    EXPECT_EQ(leadingDouble("ab0405123456"), 0.0);
    EXPECT_EQ(leadingDouble("12.5 km"), 12.5);
    EXPECT_EQ(leadingDouble("-12"), -12.0);
    EXPECT_EQ(leadingDouble("+-0405123512"), 0.0); // one sign only, as in C
    EXPECT_EQ(leadingDouble("--1"), 0.0);
}

TEST(NumberText, FixedTextUsesAPointAndWritesEveryDouble) {
    EXPECT_EQ(fixedText(0.9876, 2), "0.99");
    EXPECT_EQ(fixedText(12, 1), "12.0");
    const std::string huge = fixedText(1e300, 1); // a voltage field holding nonsense
    EXPECT_EQ(huge.size(), 303u);
    EXPECT_EQ(huge.substr(0, 2), "10");
    EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
}

TEST(TextCodec, RoundTripsAndCountsUtf16Units) {
    const std::string text = "이벤트 \u3000 Камера 😀";
    const std::u16string wide = utf8ToUtf16(text);
    EXPECT_EQ(wide.size(), 15u); // the emoji takes two units
    EXPECT_EQ(utf16ToUtf8(wide), text);
    EXPECT_EQ(utf8ToUtf16("a\xff"), u"a\uFFFD");
    // Each unit points back at its character's bytes, a bad byte included.
    EXPECT_EQ(utf16UnitOffsets("a\xff\xc3\xa9\xf0\x9f\x98\x80z"),
              (std::vector<std::size_t>{0, 1, 2, 4, 4, 8, 9}));
}

} // namespace
} // namespace kivo::i18n
