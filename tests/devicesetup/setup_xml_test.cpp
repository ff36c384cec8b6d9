#include "devicesetup/setup_xml.h"
#include "i18n/code_page.h"
#include "tests/devicesetup/setup_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kivo::devicesetup {
namespace {

using fixture::defaulted;
using fixture::kNow;

std::string fileWith(std::string_view items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<setup>\r\n" + std::string(items) +
           "</setup>\r\n";
}

// The value text a record writes for one key.
std::string writtenValue(SetupRecord record, std::string_view key) {
    const std::string xml = formatSetupXml(record);
    const std::string marker = "name=\"" + std::string(key) + "\" value=\"";
    const std::size_t at = xml.find(marker);
    if (at == std::string::npos) {
        return "<absent>";
    }
    const std::size_t start = at + marker.size();
    return xml.substr(start, xml.find('"', start) - start);
}

TEST(SetupXml, WrittenFileReadsBackToTheSameValues) {
    SetupRecord written = defaulted();
    written.set(Setting::modelName, "QX-2 <front & rear>");
    written.set(Setting::swVersion, "say \"1.2\" it's");
    written.set(Setting::hwVersion, "블랙박스 1.0");
    written.set(Setting::videoQuality, "1");
    written.set(Setting::gmt, "-3");
    written.set(Setting::sgBatSafeVoltage, "12.4");
    written.set(Setting::language, "KOR");
    written.set(Setting::seMdWarning, "0");
    const std::string bytes = formatSetupXml(written);

    SetupRecord read = defaulted();
    ASSERT_EQ(parseSetupXml(bytes, read).status, SetupReadResult::Read);
    for (int i = 0; i < kSettingCount; ++i) {
        const auto s = static_cast<Setting>(i);
        EXPECT_EQ(read.get(s), written.get(s)) << keyOf(s);
    }
    EXPECT_EQ(read.get(Setting::productName), "NOVARO ACE");
}

TEST(SetupXml, PrintedFormIsTheCamerasOwn) {
    SetupRecord record = defaulted();
    record.set(Setting::modelName, "a<b>&c'd");
    record.set(Setting::swVersion, "say \"x\" it's");
    const std::string bytes = formatSetupXml(record);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- ", 0), 0u);
    EXPECT_NE(bytes.find(" -->\r\n<setup>\r\n\t<item name=\"productName\" value=\"NOVARO ACE\"/>"
                         "\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("value=\"a&lt;b&gt;&amp;c'd\"/>"), std::string::npos);
    EXPECT_NE(bytes.find("value='say \"x\" it&apos;s'/>"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "</setup>\r\n\r\n");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              std::count(bytes.begin(), bytes.end(), '\r'));
}

TEST(SetupXml, WrittenValueForms) {
    struct Case {
        Setting setting;
        const char* held;
        bool summerTime;
        std::string_view key;
        const char* written;
    };
    const Case cases[] = {
        {Setting::gmt, "+09", true, "gmt", "+10"},
        {Setting::gmt, "-3", true, "gmt", "-2"},
        {Setting::gmt, "0", false, "gmt", "+0"},
        {Setting::gmt, "09", false, "gmt", "+9"},
        {Setting::videoQuality, "3", false, "videoQuality", "2"},
        {Setting::sgBatSafeVoltage, "12", false, "sgBatSafeVoltage", "12.0"},
        {Setting::sgBatStartVoltage, "12.55", false, "sgBatStartVoltage", "12.6"},
        {Setting::nmImpactSensi, "abc", false, "nmImpactSensi", "0"},
        {Setting::seEnable, "true", false, "seEnable", "false"},
        {Setting::eventSoundEnable, "1", false, "eventSoundEnable", "true"},
        {Setting::sgLcdSafeValue, "85", false, "sgLcdSafeValue", "<absent>"},
        {Setting::sePeriod, "500", false, "sePeriod", "<absent>"},
    };
    for (const Case& c : cases) {
        SetupRecord record = defaulted();
        record.set(c.setting, c.held);
        record.set(Setting::summerTimeEnable, c.summerTime ? "1" : "0");
        EXPECT_EQ(writtenValue(record, c.key), c.written) << c.key << " " << c.held;
    }
    SetupRecord hidden = defaulted();
    hidden.setAvailable(Setting::eventSoundEnable, false);
    EXPECT_EQ(writtenValue(hidden, "eventSoundEnable"), "<absent>");
}

TEST(SetupXml, ReaderTakesValuesAsTheCameraWritesThem) {
    SetupRecord record = defaulted();
    const auto result = parseSetupXml(fileWith("\t<item name=\"videoQuality\" value=\"2\"/>\r\n"
                                               "\t<item name=\"seEnable\" value=\"True\"/>\r\n"
                                               "\t<item name=\"pmMdEnable\" value=\"1\"/>\r\n"
                                               "\t<item name=\"audioInEnable\" value=\"true\"/>\r\n"
                                               "\t<item name=\"pmMdSensi\" value=\"abc\"/>\r\n"
                                               "\t<item name=\"gmt\" value=\"+9\"/>\r\n"
                                               "\t<item name=\"gmt\" value=\"-5\"/>\r\n"),
                                      record);
    ASSERT_EQ(result.status, SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::videoQuality), "3");
    EXPECT_EQ(record.get(Setting::seEnable), "0");
    EXPECT_EQ(record.get(Setting::pmMdEnable), "0");
    EXPECT_EQ(record.get(Setting::audioInEnable), "1");
    EXPECT_EQ(record.get(Setting::pmMdSensi), "0");
    EXPECT_EQ(record.get(Setting::gmt), "-5");
    EXPECT_EQ(record.get(Setting::language), "ENG"); // absent: the default stays
}

TEST(SetupXml, AttributeWalkIgnoresNamesAndStepsOverUnknownKeys) {
    SetupRecord record = defaulted();
    const auto result =
        parseSetupXml(fileWith("<entry a=\"gmt\" b=\"+3\" c=\"language\" d=\"RUS\"/>\n"
                               "<item name=\"unknownKey\" value=\"modelName\" x=\"QX\"/>\n"
                               "<item name=\"sgLcdSafeValue\" value=\"hwVersion\" x=\"2.0\"/>\n"
                               "<item name=\"saLastDays\" value=\"swVersion\" x=\"9.9\"/>\n"
                               "<item name=\"saFormatEnable\" value=\"false\"/>\n"
                               "<item name=\"factoryReset\"/>\n"),
                      record);
    ASSERT_EQ(result.status, SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::gmt), "+3");
    EXPECT_EQ(record.get(Setting::language), "RUS");
    EXPECT_EQ(record.get(Setting::modelName), "QX");
    EXPECT_EQ(record.get(Setting::hwVersion), "2.0"); // the screen key is off in this system
    EXPECT_EQ(record.get(Setting::swVersion), "9.9");
    EXPECT_EQ(record.get(Setting::saFormatPeriod), "0");
    EXPECT_EQ(record.get(Setting::factoryReset), "0"); // a key without a value stores nothing
}

TEST(SetupXml, ByteOrderMarkIsReadAndNeverWritten) {
    SetupRecord record = defaulted();
    const std::string withBom =
        "\xEF\xBB\xBF" + fileWith("<item name=\"language\" value=\"JPN\"/>\n");
    ASSERT_EQ(parseSetupXml(withBom, record).status, SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::language), "JPN");
    EXPECT_EQ(formatSetupXml(record).rfind("<?xml", 0), 0u);
}

TEST(SetupXml, KoreanTextTravelsInTheCamerasCodePage) {
    SetupRecord record = defaulted();
    record.set(Setting::modelName, "블랙박스");
    const std::string bytes = formatSetupXml(record);
    const auto cp949 = i18n::encodeCodePage("블랙박스", i18n::kKoreanCodePage);
    ASSERT_TRUE(cp949);
    EXPECT_NE(bytes.find("value=\"" + cp949->bytes + "\""), std::string::npos);
    SetupRecord read = defaulted();
    ASSERT_EQ(parseSetupXml(bytes, read).status, SetupReadResult::Read);
    EXPECT_EQ(read.get(Setting::modelName), "블랙박스");
}

TEST(SetupXml, BrokenFilesLeaveTheRecordAsItWas) {
    const std::pair<std::string, SetupReadResult::Status> cases[] = {
        {"", SetupReadResult::Empty},
        {"   \r\n", SetupReadResult::Malformed},
        {"<?xml version=\"1.0\"?><!-- only a comment -->", SetupReadResult::Malformed},
        {"<setup><item name=\"language\" value=\"KOR\"/>", SetupReadResult::Malformed},
        {"<setup><item name=\"language\" value=\"KOR></setup>", SetupReadResult::Malformed},
        {"not xml at all", SetupReadResult::Malformed},
    };
    for (const auto& [bytes, status] : cases) {
        SetupRecord record = defaulted();
        const auto result = parseSetupXml(bytes, record);
        EXPECT_EQ(result.status, status) << bytes;
        EXPECT_EQ(record.get(Setting::language), "ENG") << bytes;
        if (status == SetupReadResult::Malformed) {
            EXPECT_FALSE(result.error.empty());
        }
    }
}

TEST(SetupXml, FilesOnDisk) {
    test::TempFolder folder;
    SetupRecord record = defaulted();
    record.set(Setting::language, "CHN");
    ASSERT_TRUE(writeSetupFile(folder.path() + "setup.xml", record));
    SetupRecord read = defaulted();
    EXPECT_EQ(readSetupFile(folder.path() + "setup.xml", read).status, SetupReadResult::Read);
    EXPECT_EQ(read.get(Setting::language), "CHN");

    EXPECT_EQ(readSetupFile(folder.path() + "missing.xml", read).status,
              SetupReadResult::Unreadable);
    std::string error;
    EXPECT_FALSE(writeSetupFile(folder.path() + "no/such/setup.xml", record, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace kivo::devicesetup
