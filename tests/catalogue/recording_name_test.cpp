#include "catalogue/recording_name.h"

#include <gtest/gtest.h>

namespace kivo::catalogue {
namespace {

struct NameCase {
    const char* name;
    NameForm form;
    RecordingKind kind;
    double recId;
    const char* englishText;
};

TEST(RecordingName, FormsKindsAndTexts) {
    const NameCase cases[] = {
        {"130405_123456_E1.mp4", NameForm::Short, kEvent, 130405123456.0, "113.04.05 - 12h34m56s"},
        {"130405_123456_I1.MP4", NameForm::Short, kNormal, 130405123456.0, "013.04.05 - 12h34m56s"},
        {"130405_123456_P1.mp4", NameForm::Short, kParking, 130405123456.0,
         "213.04.05 - 12h34m56s"},
        {"130405_123456_M1.mp4", NameForm::Short, kParking, 130405123456.0,
         "213.04.05 - 12h34m56s"},
        {"130405_123456_N1.mp4", NameForm::Short, kNormal, 130405123456.0, "013.04.05 - 12h34m56s"},
        {"H130405_123456_N.mp4", NameForm::Prefixed, kNormal, 130405123456.0,
         "013.04.05 - 12h34m56s"},
        {"H130405_123456_E.mp4", NameForm::Prefixed, kEvent, 130405123456.0,
         "113.04.05 - 12h34m56s"},
        {"H130405_123456_M.mp4", NameForm::Prefixed, kNormal, 130405123456.0,
         "013.04.05 - 12h34m56s"},
        {"20130405_123456_E1.mp4", NameForm::Long, kEvent, 130405123456.0, "113.04.05 - 12h34m56s"},
        // AVI names are searched whole for I, E, P, M in that order.
        {"20130405_123456_E1.AVI", NameForm::Long, kNormal, 130405123456.0,
         "013.04.05 - 12h34m56s"},
        {"20130405_123456_P1.avi", NameForm::Long, kParking, 130405123456.0,
         "213.04.05 - 12h34m56s"},
        {"20130405_123456_X1.avi", NameForm::Long, kNormal, 130405123456.0,
         "013.04.05 - 12h34m56s"},
        // Separators are never looked at; letters in the time end the number.
        {"130405x1234ab+E.mp4x", NameForm::Short, kEvent, 1304051234.0, "113.04.05 - 12h34mabs"},
        {"ab0405_123456_E1.mp4", NameForm::Short, kEvent, 0.0, "1ab.04.05 - 12h34m56s"},
        // One sign only, as in C: a second one ends the number before it starts.
        {"+-0405_123512_E1.mp4", NameForm::Short, kEvent, 0.0, "1+-.04.05 - 12h35m12s"},
    };
    for (const NameCase& c : cases) {
        const auto parsed = parseRecordingName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(parsed->form, c.form) << c.name;
        EXPECT_EQ(parsed->kind, c.kind) << c.name;
        EXPECT_EQ(parsed->recId, c.recId) << c.name;
        EXPECT_EQ(displayText(parsed->baseName, parsed->kind, 1), c.englishText) << c.name;
    }
}

TEST(RecordingName, NamesThatAreNotRecordings) {
    for (const char* name :
         {"130405_123456_E12.mp4", "130405_123456_E.mp4", "130405_123456_E1.avi",
          "130405_123456_E1.Mp4", "20130405_123456_E1.Avi", "20130405_123456_E1.mkv", "info", ""}) {
        EXPECT_FALSE(parseRecordingName(name)) << name;
    }
}

TEST(RecordingName, BaseNameAndExtensionKeepTheirCase) {
    const auto parsed = parseRecordingName("20130405_123456_E1.AVI");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->baseName, "20130405_123456_E1");
    EXPECT_EQ(parsed->extension, "AVI");
}

TEST(RecordingName, NamesCountUtf16Characters) {
    // Twenty characters, some of them Korean: still a recording.
    const auto parsed = parseRecordingName("130405_123456_이1.mp4");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, kNormal);
}

TEST(RecordingName, NamesThatAreNotUtf8KeepTheirBytes) {
    const auto parsed = parseRecordingName("130405_000001_E\xff.mp4");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->baseName, "130405_000001_E\xff");
    EXPECT_EQ(parsed->extension, "mp4");
    EXPECT_EQ(parsed->recId, 130405000001.0);
    EXPECT_EQ(parsed->kind, kEvent);
    RecordingEntry entry;
    entry.subFolder = "sub\xe9/";
    entry.baseName = parsed->baseName;
    entry.extension = parsed->extension;
    EXPECT_EQ(recordingPath("/card/", entry), "/card/sub\xe9/130405_000001_E\xff.mp4");
}

TEST(RecordingName, TimeUnitsFollowTheLanguage) {
    const std::pair<int, const char*> cases[] = {
        {0, "113.04.05 - 12시34분56초"}, {2, "113.04.05 - 12h34m56s"},
        {3, "113.04.05 - 12时34分56秒"}, {4, "113.04.05 - 12Ч34М56С"},
        {5, "113.04.05 - 123456"},
    };
    for (const auto& [language, expected] : cases) {
        EXPECT_EQ(displayText("130405_123456_E1", kEvent, language), expected);
    }
}

TEST(SameRecordingRule, OnlyTheDirectlyFollowingTwinIsSkipped) {
    SameRecordingRule rule;
    EXPECT_TRUE(rule.accept("20130405_123456_E1.mp4"));
    EXPECT_FALSE(rule.accept("20130405_123456_E1.avi"));
    EXPECT_TRUE(rule.accept("20130405_123500_E1.mp4"));
    EXPECT_TRUE(rule.accept("notes.txt") == std::nullopt);
    EXPECT_FALSE(rule.accept("20130405_123500_E1.avi")); // the text file in between is no recording
    EXPECT_TRUE(rule.accept("20130405_123456_E1.avi"));  // another recording came in between
}

TEST(SameRecordingRule, AnHNameHasNoTwin) {
    SameRecordingRule rule;
    EXPECT_TRUE(rule.accept("H130405_123456_N.mp4"));
    EXPECT_TRUE(rule.accept("H130405_123456_N.MP4"));
}

} // namespace
} // namespace kivo::catalogue
