#include "devicesetup/setup_xml.h"
#include "i18n/code_page.h"
#include "tests/devicesetup/setup_fixture.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        if (s != Setting::productName) {
            EXPECT_EQ(read.get(s), written.get(s)) << keyOf(s);
        }
    }
    // An empty name is written as the default one; the record itself is left alone.
    EXPECT_EQ(read.get(Setting::productName), "NOVARO ACE");
    EXPECT_EQ(written.get(Setting::productName), "");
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
        // At the ends of int the value stays there instead of wrapping.
        {Setting::gmt, "2147483647", true, "gmt", "+2147483647"},
        {Setting::gmt, "-2147483648", false, "gmt", "-2147483648"},
        {Setting::videoQuality, "-2147483648", false, "videoQuality", "-2147483648"},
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
    ASSERT_TRUE(writeSetupFile(folder.path() + "setup.xml", record).ok);
    SetupRecord read = defaulted();
    EXPECT_EQ(readSetupFile(folder.path() + "setup.xml", read).status, SetupReadResult::Read);
    EXPECT_EQ(read.get(Setting::language), "CHN");

    EXPECT_EQ(readSetupFile(folder.path() + "missing.xml", read).status,
              SetupReadResult::Unreadable);
    const auto failed = writeSetupFile(folder.path() + "no/such/setup.xml", record);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("no/such/setup.xml"), std::string::npos);
}

// Filled or refused part way, a save leaves the old file as it was and nothing beside it.
TEST(SetupXml, AFailedSaveLeavesTheOldFileByteForByte) {
    test::TempFolder card;
    const std::string old = formatSetupXml(defaulted());
    card.write("setup.xml", old);
    SetupRecord changed = defaulted();
    changed.set(Setting::language, "KOR");
    {
        fixture::FullCard full(old.size() / 4);
        const auto result = writeSetupFile(card.path() + "setup.xml", changed);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("setup.xml"), std::string::npos);
    }
    EXPECT_EQ(card.read("setup.xml"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card.path()), {}), 1);

    ASSERT_TRUE(writeSetupFile(card.path() + "setup.xml", changed).ok);
    EXPECT_EQ(card.read("setup.xml"), formatSetupXml(changed));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card.path()), {}), 1);
}

TEST(SetupXml, AReplacedFileKeepsItsPermissions) {
    test::TempFolder card;
    card.write("setup.xml", "<setup/>");
    namespace fs = std::filesystem;
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(card.path() + "setup.xml", mode);
    ASSERT_TRUE(writeSetupFile(card.path() + "setup.xml", defaulted()).ok);
    EXPECT_EQ(fs::status(card.path() + "setup.xml").permissions(), mode);
}

// A folder, or a read that fails part way, is an error: never an empty file with defaults.
TEST(SetupXml, AFileThatCannotBeReadIsAnError) {
    test::TempFolder folderCard;
    folderCard.makeFolder("setup.xml");
    test::TempFolder pipeCard; // a pipe must not hold the reader until someone writes
    ASSERT_EQ(::mkfifo((pipeCard.path() + "setup.xml").c_str(), 0600), 0);
    for (const std::string& folder : {folderCard.path(), pipeCard.path()}) {
        SetupRecord record = defaulted();
        const auto result = readSetupFile(folder + "setup.xml", record);
        EXPECT_EQ(result.status, SetupReadResult::Unreadable) << folder;
        EXPECT_NE(result.error.find("setup.xml"), std::string::npos);
    }
}

TEST(SetupXml, ALinkedFileStaysLinked) {
    test::TempFolder card;
    card.write("real/setup.xml", "<setup/>");
    std::filesystem::create_symlink(card.path() + "real/setup.xml", card.path() + "setup.xml");
    ASSERT_TRUE(writeSetupFile(card.path() + "setup.xml", defaulted()).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(card.path() + "setup.xml"));
    EXPECT_EQ(card.read("real/setup.xml"), formatSetupXml(defaulted()));
}

TEST(SetupXml, ByteOrderMarkGoesBeforeTheTextIsDecoded) {
    // The mark, then one byte that is not UTF-8 in a comment.
    const std::string bytes =
        "\xEF\xBB\xBF" + fileWith("<!-- \xFF -->\r\n"
                                  "<item name=\"language\" value=\"JPN\"/>\r\n");
    SetupRecord record = defaulted();
    ASSERT_EQ(parseSetupXml(bytes, record).status, SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::language), "JPN");
}

// Each value decodes by itself: one stray byte elsewhere leaves Korean values Korean, and a save
// writes the same bytes back.
TEST(SetupXml, ValuesDecodeOneByOne) {
    const std::string korean = i18n::encodeCodePage("한국 블랙박스", i18n::kKoreanCodePage)->bytes;
    const std::string bytes = fileWith("<!-- made by \xFF -->\r\n"
                                       "\t<item name=\"modelName\" value=\"" +
                                       korean +
                                       "\"/>\r\n"
                                       "\t<item name=\"swVersion\" value=\"caf\xC3\xA9\"/>\r\n"
                                       "\t<item name=\"hwVersion\" value=\"r\xFF\"/>\r\n");
    SetupRecord record = defaulted();
    ASSERT_EQ(parseSetupXml(bytes, record).status, SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::modelName), "한국 블랙박스");
    EXPECT_EQ(record.get(Setting::swVersion), "café");
    EXPECT_EQ(record.get(Setting::hwVersion), "r\xC3\xBF"); // neither: byte by byte
    EXPECT_NE(formatSetupXml(record).find("value=\"" + korean + "\""), std::string::npos);
}

// Whatever a value holds, the file written reads back to it.
TEST(SetupXml, ControlCharactersAreNeverWrittenRaw) {
    const std::pair<const char*, std::string> cases[] = {
        {"value=\"A&#0;B\"", std::string("A\0B", 3)},
        {"value=\"tab&#9;and&#10;line\"", "tab\tand\nline"},
        {"value=\"bell&#7;\"", "bell\a"},
    };
    for (const auto& [attribute, held] : cases) {
        SetupRecord record = defaulted();
        ASSERT_EQ(
            parseSetupXml(fileWith("<item name=\"modelName\" " + std::string(attribute) + "/>\n"),
                          record)
                .status,
            SetupReadResult::Read);
        EXPECT_EQ(record.get(Setting::modelName), held) << attribute;
        const std::string written = formatSetupXml(record);
        // Only the printer's own line ends and indents are control bytes.
        std::string controls;
        std::copy_if(written.begin(), written.end(), std::back_inserter(controls),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        EXPECT_EQ(controls.find_first_not_of("\r\n\t"), std::string::npos) << attribute;
        EXPECT_EQ(std::count(controls.begin(), controls.end(), '\t'), 29) << attribute;
        SetupRecord again = defaulted();
        ASSERT_EQ(parseSetupXml(written, again).status, SetupReadResult::Read) << attribute;
        EXPECT_EQ(again.get(Setting::modelName), held) << attribute;
    }
}

// Numbers at the ends of int stay there: never wrapped to the other end.
TEST(SetupXml, NumbersAtTheEndsOfTheRangeDoNotWrap) {
    SetupRecord record = defaulted();
    ASSERT_EQ(parseSetupXml(fileWith("<item name=\"videoQuality\" value=\"2147483647\"/>\n"
                                     "<item name=\"pmMdSensi\" value=\"-99999999999\"/>\n"),
                            record)
                  .status,
              SetupReadResult::Read);
    EXPECT_EQ(record.get(Setting::videoQuality), "2147483647");
    EXPECT_EQ(record.get(Setting::pmMdSensi), "-2147483648");
    // The written side: the ends of the range in WrittenValueForms.
}

} // namespace
} // namespace kivo::devicesetup
