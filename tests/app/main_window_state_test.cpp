#include "app/main_window_state.h"
#include "i18n/legacy_bytes.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

using namespace kivo::app;

namespace {

struct LanguageCase {
    LocaleLanguage user;
    LocaleLanguage system;
    int languageIndex;
    bool miles;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << "user" << static_cast<int>(c.user) << "_system" << static_cast<int>(c.system);
}

class LanguageTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, UserLanguageDecidesThenSystem) {
    const LanguageCase& c = GetParam();
    const LanguageChoice choice = chooseLanguage(c.user, c.system);
    EXPECT_EQ(choice.languageIndex, c.languageIndex);
    EXPECT_EQ(choice.useMiles, c.miles);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageTest,
    testing::Values(LanguageCase{LocaleLanguage::English, LocaleLanguage::Korean, 1, true},
                    LanguageCase{LocaleLanguage::Other, LocaleLanguage::English, 1, false},
                    LanguageCase{LocaleLanguage::Other, LocaleLanguage::Korean, 0, false},
                    LanguageCase{LocaleLanguage::Korean, LocaleLanguage::English, 0, false},
                    LanguageCase{LocaleLanguage::Russian, LocaleLanguage::Other, 4, false},
                    LanguageCase{LocaleLanguage::Other, LocaleLanguage::Other, 1, false}));

TEST(Settings, IntoTheStateAndBack) {
    ViewerSettings stored;
    stored.lastFolder = "/media/card/";
    stored.volume = 70;
    stored.mapVisible = false;
    stored.mirrorCam1 = true;
    MainWindowState state;
    applySettings(stored, state);
    EXPECT_EQ(state.lastFolder, "/media/card/");
    EXPECT_EQ(state.volume, 70);
    EXPECT_TRUE(state.mirrorCam1);
    state.brightness = 35;
    const ViewerSettings back = settingsOf(state);
    EXPECT_EQ(back.brightness, 35);
    EXPECT_EQ(back.volume, 70);
    EXPECT_FALSE(back.mapVisible);
    EXPECT_EQ(back.lastFolder, "/media/card/");
}

TEST(LayoutTier, ByScreenSize) {
    EXPECT_EQ(layoutTierFor(800, 600), 0);
    EXPECT_EQ(layoutTierFor(1280, 480), 0);
    EXPECT_EQ(layoutTierFor(1024, 600), 1);
    EXPECT_EQ(layoutTierFor(1280, 600), 1);
    EXPECT_EQ(layoutTierFor(1280, 1024), 2);
}

TEST(Rate, CommandsReachOneToFive) {
    EXPECT_EQ(slowerRateIndex(3), 2);
    EXPECT_EQ(slowerRateIndex(1), 1);
    EXPECT_EQ(fasterRateIndex(5), 5);
    EXPECT_EQ(fasterRateIndex(4), 5);
    const RateControls normal = rateControls(3);
    EXPECT_FALSE(normal.labelEnabled);
    EXPECT_TRUE(normal.slowerEnabled && normal.fasterEnabled);
    EXPECT_FALSE(rateControls(1).slowerEnabled);
    EXPECT_FALSE(rateControls(5).fasterEnabled);
}

TEST(Rate, SoundOnlyAtNormalRateAndUnmuted) {
    EXPECT_DOUBLE_EQ(outputVolume(50, false, 3), 0.5);
    EXPECT_DOUBLE_EQ(outputVolume(50, true, 3), 0.0);
    EXPECT_DOUBLE_EQ(outputVolume(50, false, 2), 0.0);
    EXPECT_DOUBLE_EQ(outputVolume(100, false, 3), 1.0);
}

struct EnableCase {
    int mode;
    bool fullScreen;
    bool flags;
    ControlEnables expected;
};

void PrintTo(const EnableCase& c, std::ostream* os) {
    *os << "mode" << c.mode << (c.fullScreen ? "_fullscreen" : "") << (c.flags ? "_flags" : "");
}

class EnableTest : public testing::TestWithParam<EnableCase> {};

TEST_P(EnableTest, PerMode) {
    const EnableCase& c = GetParam();
    const ControlEnables e = controlEnables(c.mode, c.fullScreen, c.flags);
    EXPECT_EQ(e.captureAndPrint, c.expected.captureAndPrint);
    EXPECT_EQ(e.fullScreen, c.expected.fullScreen);
    EXPECT_EQ(e.kindAndSort, c.expected.kindAndSort);
    EXPECT_EQ(e.transport, c.expected.transport);
    EXPECT_EQ(e.bookmarks, c.expected.bookmarks);
    EXPECT_EQ(e.memo, c.expected.memo);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EnableTest,
    testing::Values(EnableCase{kNoFolder, false, true, {false, false, false, false, false, false}},
                    EnableCase{
                        kFolderLoaded, false, true, {false, false, true, false, false, false}},
                    EnableCase{kPlaying, false, true, {true, true, true, true, true, true}},
                    EnableCase{kPaused, false, false, {true, true, true, true, false, true}},
                    EnableCase{kPlaying, true, true, {false, true, true, true, true, true}}));

TEST(Steps, StayWithinTheRecording) {
    EXPECT_EQ(stepBackTarget(3), 0);
    EXPECT_EQ(stepBackTarget(12), 7);
    EXPECT_EQ(stepForwardTarget(58, 60), 60);
    EXPECT_EQ(stepForwardTarget(10, 60), 15);
}

struct BookmarkCase {
    const char* name;
    bool next;
    int current;
    std::optional<int> expected;
};

void PrintTo(const BookmarkCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkTest : public testing::TestWithParam<BookmarkCase> {};

TEST_P(BookmarkTest, JumpsSkipTheNeighbour) {
    std::vector<std::uint8_t> flags(20, 0);
    flags[4] = flags[9] = 1;
    const BookmarkCase& c = GetParam();
    const auto target =
        c.next ? nextBookmark(flags, c.current, 20) : previousBookmark(flags, c.current);
    EXPECT_EQ(target, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookmarkTest,
    testing::Values(BookmarkCase{"previous at 2 does nothing", false, 2, std::nullopt},
                    BookmarkCase{"previous at 10 skips 9", false, 10, 4},
                    BookmarkCase{"previous at 11 finds 9", false, 11, 9},
                    BookmarkCase{"previous at 5 never lands on 0", false, 5, std::nullopt},
                    BookmarkCase{"next at 8 skips 9", true, 8, std::nullopt},
                    BookmarkCase{"next at 2 finds 4", true, 2, 4},
                    BookmarkCase{"next at 3 skips 4 finds 9", true, 3, 9}));

TEST(PositionSlider, HoverAndPressSeconds) {
    const std::vector<int> ticks = {0, 240, 480, 720}; // 3 s over 720 px
    EXPECT_EQ(hoverSecond(ticks, 3, 0), 0);
    EXPECT_EQ(hoverSecond(ticks, 3, 250), 1);
    EXPECT_EQ(hoverSecond({}, -1, 300), 0);
    EXPECT_EQ(pressSecond(ticks, 240.0f, 3, 0), 0);
    EXPECT_EQ(pressSecond(ticks, 240.0f, 3, 121), 1);
    EXPECT_EQ(pressSecond(ticks, 240.0f, 3, 700), 2); // at most the second before the end
    EXPECT_EQ(sliderValueOf(ticks, 2), 480);
    EXPECT_EQ(sliderValueOf(ticks, 9), 0);
}

TEST(Wheel, OneNotchUpAnythingElseDown) {
    EXPECT_EQ(wheelStep(50, 120), 51);
    EXPECT_EQ(wheelStep(50, 30), 49);
    EXPECT_EQ(wheelStep(50, -120), 49);
    EXPECT_EQ(wheelStep(99, 120), 100);
    EXPECT_EQ(wheelStep(100, 120), 100);
    EXPECT_EQ(wheelStep(0, -120), 0);
}

struct DisplayCase {
    int kmh;
    bool miles;
    int needle;
    const char* speed;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.kmh << (c.miles ? "_miles" : "_km");
}

class DisplayTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, NeedleAndSpeed) {
    const DisplayCase& c = GetParam();
    kivo::drivedata::DriveData data;
    data.durationSeconds = 2;
    data.speedKmh = {0, c.kmh, 0};
    const SecondDisplay d = secondDisplay(data, 1, 125, c.miles);
    EXPECT_EQ(d.needle, c.needle);
    EXPECT_EQ(d.speed, c.speed);
    EXPECT_EQ(d.playTime, "00:01 / 02:05");
}

INSTANTIATE_TEST_SUITE_P(Speeds, DisplayTest,
                         testing::Values(DisplayCase{2, false, 0, "2 km/h"},
                                         DisplayCase{10, false, 3, "10 km/h"},
                                         DisplayCase{12, false, 3, "12 km/h"},
                                         DisplayCase{220, false, 87, "220 km/h"},
                                         DisplayCase{100, true, 23, "62 mi/h"}));

TEST(Display, WithoutTablesShowsZero) {
    const SecondDisplay d = secondDisplay({}, 4, 10, false);
    EXPECT_EQ(d.needle, 0);
    EXPECT_EQ(d.speed, "0 km/h");
}

TEST(Texts, CameraTitleMarksMirroring) {
    EXPECT_EQ(cameraTitle("Camera 1", false), "Camera 1");
    EXPECT_EQ(cameraTitle("Camera 1", true), "\u25D1\u3000Camera 1");
    EXPECT_EQ(minutesSeconds(65), "01:05");
}

TEST(LegacyBytes, KoreanCountsTwoPerSyllable) {
    EXPECT_EQ(kivo::i18n::legacyByteCount("메모", 0), 4u);
    EXPECT_EQ(kivo::i18n::legacyByteCount("memo's", 1), 6u);
    EXPECT_EQ(kivo::i18n::legacyByteCount("заметка", 4), 7u);
    EXPECT_EQ(kivo::i18n::legacyByteCount("메", 1), 1u); // not in the code page: one "?"
}

TEST(Paths, FolderToLoadAndRemovedCard) {
    EXPECT_FALSE(folderToLoad("/no/such/place"));
    EXPECT_EQ(folderToLoad("/tmp"), "/tmp");
    // A bare file name is a file of the working folder, never the root.
    const auto cwd = std::filesystem::current_path();
    const kivo::test::TempFolder folder;
    folder.touch("130405_120000_I1.mp4");
    std::filesystem::current_path(folder.path());
    const auto loaded = folderToLoad("130405_120000_I1.mp4");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(std::filesystem::equivalent(*loaded, folder.path()));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(recordFolderGone("/no/such/card/"));
    EXPECT_TRUE(recordFolderGone(""));
    EXPECT_FALSE(recordFolderGone("/tmp/"));
}

} // namespace
