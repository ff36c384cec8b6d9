#include "devicesetup/clock_file.h"
#include "tests/devicesetup/setup_fixture.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kivo::devicesetup {
namespace {

constexpr LocalDateTime kSaved{2012, 3, 7, 23, 59, 59};

TEST(ClockFile, DateOfSavingWithTheTimeBoxPieces) {
    const std::pair<const char*, const char*> cases[] = {
        {"14 : 05 : 09", "2012_03_07_14_05_09"},
        {"14::30", "2012_03_07_14_30_00"},
        {"14", "2012_03_07_14_00_00"},
        {"", "2012_03_07_00_00_00"},
        {"99 : 99 : 123", "2012_03_07_99_99_123"},
        {"ab : 5x : 7", "2012_03_07_00_05_07"},
        {": 08 :", "2012_03_07_08_00_00"},
    };
    for (const auto& [timeBox, expected] : cases) {
        EXPECT_EQ(clockFileText(kSaved, timeBox), expected) << timeBox;
    }
}

TEST(ClockFile, WrittenWhenOnDeletedWhenOff) {
    test::TempFolder card;
    SetupRecord record;
    record.set(Setting::sysTimeEnable, "1");
    record.set(Setting::sysTime, "14 : 05 : 09");
    ASSERT_TRUE(writeClockFile(card.path(), record, kSaved).ok);
    EXPECT_EQ(card.read("time.cfg"), "2012_03_07_14_05_09");

    record.set(Setting::sysTimeEnable, "0");
    EXPECT_TRUE(writeClockFile(card.path(), record, kSaved).ok);
    EXPECT_FALSE(card.exists("time.cfg"));
    EXPECT_TRUE(writeClockFile(card.path(), record, kSaved).ok); // nothing to delete is fine
}

TEST(ClockFile, AFolderThatCannotTakeTheFileSaysWhy) {
    SetupRecord record;
    record.set(Setting::sysTimeEnable, "1");
    const auto result = writeClockFile("/nonexistent/card/", record, kSaved);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("time.cfg"), std::string::npos);
}

TEST(ClockFile, AFullCardLeavesTheOldClockFile) {
    test::TempFolder card;
    card.write("time.cfg", "2011_01_01_00_00_00");
    SetupRecord record;
    record.set(Setting::sysTimeEnable, "1");
    record.set(Setting::sysTime, "14 : 05 : 09");
    {
        fixture::FullCard full(4);
        EXPECT_FALSE(writeClockFile(card.path(), record, kSaved).ok);
    }
    EXPECT_EQ(card.read("time.cfg"), "2011_01_01_00_00_00");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card.path()), {}), 1);
}

// A clock file that stays would set the camera's clock to a stale time: not done, and said so.
TEST(ClockFile, AClockFileThatCannotBeDeletedIsAFailure) {
    test::TempFolder card;
    card.write("time.cfg/keep", "x"); // a folder that will not go
    SetupRecord record;
    record.set(Setting::sysTimeEnable, "0");
    const auto result = writeClockFile(card.path(), record, kSaved);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("time.cfg"), std::string::npos);
}

TEST(ZoneTexts, LabelsAndOffsets) {
    EXPECT_EQ(zoneBoxText(9, 1), "[GMT +09:00] Asia / Seoul");
    EXPECT_EQ(zoneBoxText(-12, 4), "[GMT -12:00] Тихий океан / Кваджалейн");
    EXPECT_EQ(zoneBoxText(0, 0), "[GMT +00:00] Europe / London");
    EXPECT_EQ(zoneButtonText(13, 1), "● [GMT +13:00] Nukualofa");
    EXPECT_EQ(zoneBoxText(14, 1), "[GMT +14:00] UTC+14");
    EXPECT_EQ(zoneLabelFor(-13, 0), "UTC-13");
}

} // namespace
} // namespace kivo::devicesetup
