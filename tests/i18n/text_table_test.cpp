#include "i18n/text_table.h"

#include <gtest/gtest.h>

namespace kivo::i18n {
namespace {

TEST(TextTable, TellingRowsInEveryColumn) {
    struct Case {
        Text row;
        TextRow expected;
    };
    const Case cases[] = {
        {Text::Ok, {"확 인", "Ok", "Ok", "确认", "Ок", ""}},
        {Text::Open, {"폴더열기", "Open", "Open", "打开文件", "Открыть", ""}},
        {Text::Impact, {"충  격", "Impact", "G value", "冲击", "G-сенс.", ""}},
        {Text::TotalMileage,
         {"총 주행거리 :", "Total Mileage :", "Distance :", "总行驶里程", "Общ. расст.", ""}},
        {Text::CaptureComplete,
         {"캡쳐가 완료되었습니다.", "Capturing is complete.", "Capture Complete.", "完成截屏",
          "Выделение было произведено.", ""}},
        {Text::LabelSummerTime,
         {"썸머타임", "Summer Time", "Summer Time", "夏令时", "Летнее время", "Daylight Savings"}},
    };
    for (const Case& c : cases) {
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            EXPECT_EQ(text(c.row, lang), c.expected[lang]) << "row " << static_cast<int>(c.row);
        }
    }
}

TEST(TextTable, EveryRowIsWrittenInEveryLanguageAndTheSpareColumnIsEmpty) {
    for (int i = 0; i < kTextRowCount; ++i) {
        const auto row = static_cast<Text>(i);
        for (int lang : {kKorean, kEnglish, kEnglishShort, kChinese, kRussian}) {
            EXPECT_FALSE(text(row, lang).empty()) << "row " << i << " language " << lang;
        }
        if (row != Text::LabelSummerTime) {
            EXPECT_TRUE(text(row, kSpare).empty()) << "row " << i;
        }
    }
}

TEST(TextTable, TextsKeepTheirLineBreaksAndSpaces) {
    EXPECT_EQ(text(Text::PreparingPrint, kEnglish),
              "Preparing the printing...\nPlease wait for a moment.");
    EXPECT_EQ(text(Text::PreparingPrint, kKorean).find('\n'), std::string_view::npos);
    EXPECT_EQ(text(Text::KindEvent, kEnglish), "\u3000 E");
    EXPECT_EQ(text(Text::KindParking, kKorean), "\u3000 주차");
    EXPECT_EQ(text(Text::FullScreenKeyHelp, kEnglish),
              "[ ESC ] Full Screen Exit      [    SPACE   ] Pause / Play           [ ENTER ] "
              "Camera Change ");
}

TEST(TextTable, LanguageOutsideTheColumnsReadsNothing) {
    EXPECT_EQ(text(Text::Ok, -1), "");
    EXPECT_EQ(text(Text::Ok, kLanguageCount), "");
}

TEST(ZoneLabels, SharedAndOwnLabels) {
    EXPECT_EQ(zoneLabel(-1, kKorean), "Atlantic/Azores");
    EXPECT_EQ(zoneLabel(-1, kEnglishShort), "Atlantic/Azores");
    EXPECT_EQ(zoneLabel(-1, kEnglish), "Atlantic / Azores");
    EXPECT_EQ(zoneLabel(-1, kChinese), "Atlantic / Azores");
    EXPECT_EQ(zoneLabel(9, kKorean), "Asia / Seoul");
    EXPECT_EQ(zoneLabel(8, kRussian), "Азия / Тайбэй");
    EXPECT_EQ(zoneLabel(-12, kEnglish), "Pacific / Kwajalein");
    EXPECT_EQ(zoneLabel(13, kRussian), "Нукуалофа");
}

TEST(ZoneLabels, OffsetOutsideTheTableHasNoLabel) {
    EXPECT_EQ(zoneLabel(-13, kEnglish), "");
    EXPECT_EQ(zoneLabel(14, kEnglish), "");
}

TEST(PickerNames, KoreanNamesUnderKoreanCodesElsewhere) {
    const auto& picker = pickerLanguages();
    EXPECT_EQ(picker[0].controlId, 1226);
    EXPECT_EQ(picker[0].code, "KOR");
    EXPECT_EQ(picker[4].caption[kKorean], "에스파니아어");
    for (const auto& language : picker) {
        for (int lang = 1; lang < kLanguageCount; ++lang) {
            EXPECT_EQ(language.caption[lang], language.code);
        }
    }
    EXPECT_EQ(picker[5].controlId, 1231);
}

} // namespace
} // namespace kivo::i18n
