#include "tests/support/temp_folder.h"
#include "tools/kivo/commands.h"
#include "tools/samplegen/sample_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kivo::cli {
namespace {

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

template <typename Command> CommandRun run(Command command, std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(KivoScan, PrintsTheTableAsJson) {
    test::TempFolder card;
    card.touch("130405_123456_E1.mp4");
    card.touch("sub/deep/H130405_113456_N.mp4");
    const CommandRun r = run(scanCommand, {card.path(), "--json", "--lang", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"count\": 2, \"recordings\": ["
                     "{\"sub\": \"sub/deep/\", \"base\": \"H130405_113456_N\", \"ext\": \"mp4\", "
                     "\"recId\": \"130405113456\", \"kind\": 0, "
                     "\"text\": \"013.04.05 - 11시34분56초\"}, "
                     "{\"sub\": \"\", \"base\": \"130405_123456_E1\", \"ext\": \"mp4\", "
                     "\"recId\": \"130405123456\", \"kind\": 1, "
                     "\"text\": \"113.04.05 - 12시34분56초\"}]}\n");
}

TEST(KivoScan, CardEdgeCases) {
    test::TempFolder card;
    card.touch("20130405_100000_E1.mp4");
    card.write("info", std::string(1024, 'g')); // not a database: left alone
    card.touch("twin/20130405_110000_P1.mp4");  // alone in its folder: the twin always follows
    card.touch("twin/20130405_110000_P1.avi");
    card.touch("a/b/c/130405_120000_I1.mp4");
    card.touch("a/b/c/d/130405_130000_I1.mp4");
    card.touch("abcdefghijklmnopq/130405_140000_I1.mp4");
    card.write("gone/info", "x");
    const CommandRun r = run(scanCommand, {card.path(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"count\": 3"), std::string::npos) << r.out;
    const std::size_t twin = r.out.find("\"sub\": \"twin/\"");
    EXPECT_NE(twin, std::string::npos);
    EXPECT_EQ(r.out.find("\"sub\": \"twin/\"", twin + 1), std::string::npos); // listed once
    EXPECT_NE(r.out.find("\"sub\": \"a/b/c/\""), std::string::npos);
    EXPECT_FALSE(card.exists("gone"));
    EXPECT_TRUE(card.exists("abcdefghijklmnopq"));
    EXPECT_EQ(card.read("info"), std::string(1024, 'g'));
}

TEST(KivoScan, BadInputs) {
    const std::vector<std::vector<std::string>> cases = {
        {"/nonexistent/card"}, {}, {"a", "b"}, {".", "--lang", "6"}, {".", "--bogus"},
    };
    for (const auto& args : cases) {
        const CommandRun r = run(scanCommand, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(KivoScan, AFolderWithoutRecordingsIsNoError) {
    test::TempFolder card;
    card.touch("notes.txt");
    const CommandRun r = run(scanCommand, {card.path(), "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"count\": 0, \"recordings\": []}\n");
}

TEST(KivoAnnotations, AppliesChangesInOrder) {
    test::TempFolder card;
    const std::string recording = card.touch("130405_123456_E1.mp4");
    CommandRun r =
        run(annotationsCommand,
            {recording, "--duration", "60", "--add-bookmark", "9", "--memo", "Kim's \"car\"",
             "--add-bookmark", "4", "--remove-bookmark", "9", "--add-bookmark", "9", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"memo\": \"Kim's \\\"car\\\"\", \"bookmarks\": [4, 9]}\n");

    r = run(annotationsCommand, {recording, "--duration", "60", "--remove-bookmark", "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "memo: Kim's \"car\"\nbookmarks: 9\n");
}

TEST(KivoAnnotations, FailuresSayWhy) {
    test::TempFolder card;
    const std::string recording = card.touch("130405_123456_E1.mp4");
    CommandRun r = run(annotationsCommand, {recording, "--duration", "10", "--add-bookmark", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("outside the recording"), std::string::npos) << r.err;

    r = run(annotationsCommand, {card.touch("notes.txt"), "--duration", "10"});
    EXPECT_EQ(r.status, 2);
    r = run(annotationsCommand, {recording});
    EXPECT_EQ(r.status, 2);
    r = run(annotationsCommand, {recording, "--duration", "ten"});
    EXPECT_EQ(r.status, 2);
}

} // namespace
} // namespace kivo::cli

namespace kivo::cli {
namespace {

TEST(KivoSetup, SetOnANewFolderWritesTheExpectedBytes) {
    test::TempFolder card;
    const CommandRun r = run(setupCommand, {"set", card.path(), "nmImpactSensi=7", "language=KOR",
                                            "sgBatVoltage=1", "--summer-time"});
    ASSERT_EQ(r.status, 0) << r.err;
    test::TempFolder expected;
    std::ifstream in(KIVO_TEST_DATA "/devicesetup/expected/setup_new_folder.xml", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    EXPECT_EQ(card.read("setup.xml"), bytes.str());
}

TEST(KivoSetup, ShowPrintsEveryHeldValue) {
    test::TempFolder card;
    card.write("setup.xml", "<setup><item name=\"gmt\" value=\"-3\"/>"
                            "<item name=\"sgBatVoltage\" value=\"1\"/></setup>");
    const CommandRun r = run(setupCommand, {"show", card.path(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* pair :
         {"\"gmt\": \"-3\"", "\"sgBatSafeVoltage\": \"24.0\"", "\"sePeriod\": \"500\"",
          "\"summerTimeEnable\": \"0\"", "\"productName\": \"\""}) {
        EXPECT_NE(r.out.find(pair), std::string::npos) << pair;
    }
}

TEST(KivoSetup, UnknownKeysAndBrokenFilesWriteNothing) {
    test::TempFolder card;
    CommandRun r = run(setupCommand, {"set", card.path(), "language=KOR", "volume=3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("volume"), std::string::npos);
    EXPECT_FALSE(card.exists("setup.xml"));

    card.write("setup.xml", "<setup><item");
    r = run(setupCommand, {"set", card.path(), "language=KOR"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(card.read("setup.xml"), "<setup><item");
    EXPECT_EQ(run(setupCommand, {"show", "/nonexistent/card"}).status, 2);
}

TEST(KivoClock, WritesAndDeletesTheClockFile) {
    test::TempFolder card;
    CommandRun r = run(clockCommand, {card.path(), "--time", "14::30"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = card.read("time.cfg");
    EXPECT_EQ(text.size(), 19u);
    EXPECT_EQ(text.substr(10), "_14_30_00");
    EXPECT_EQ(run(clockCommand, {card.path(), "--off"}).status, 0);
    EXPECT_FALSE(card.exists("time.cfg"));
    EXPECT_EQ(run(clockCommand, {card.path()}).status, 2);
    EXPECT_EQ(run(clockCommand, {card.path(), "--off", "--time", "1"}).status, 2);
}

// A clock file or a setup file the command cannot handle is a failure, never "done".
TEST(KivoClock, FilesThatWillNotGoOrCannotBeReadFail) {
    test::TempFolder card;
    card.write("time.cfg/keep", "x");
    CommandRun r = run(clockCommand, {card.path(), "--off"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("time.cfg"), std::string::npos) << r.err;
    card.write("setup.xml/keep", "x");
    r = run(setupCommand, {"show", card.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("setup.xml"), std::string::npos) << r.err;
}

} // namespace
} // namespace kivo::cli

namespace kivo::cli {
namespace {

std::string sampleRecording(const test::TempFolder& card, const char* name) {
    samplegen::RecordingOptions o;
    o.frontWidth = 64;
    o.frontHeight = 48;
    o.rearWidth = 0;
    o.audio = samplegen::AudioKind::None;
    o.framesPerSecond = 5;
    o.seconds = 3;
    o.drive.south = true;
    o.drive.voidSeconds = {2};
    const std::string path = card.path() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(samplegen::writeRecording(path, o), "");
    return path;
}

TEST(KivoDriveData, OneEntryPerSecondOfTheRecording) {
    test::TempFolder card;
    const std::string path = sampleRecording(card, "130405_120000_I1.mp4");
    const CommandRun r = run(drivedataCommand, {path, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"durationSeconds\": 3, \"totalDistance\": ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("{\"s\": 3, "), std::string::npos);
    EXPECT_EQ(r.out.find("{\"s\": 4, "), std::string::npos);
    EXPECT_NE(r.out.find("\"lat\": -37.56"), std::string::npos); // south of the equator
    EXPECT_NE(r.out.find("{\"s\": 2, \"lat\": 0.0000000, \"lng\": 0.0000000"), std::string::npos);
    EXPECT_EQ(run(drivedataCommand, {card.touch("130405_130000_I1.mp4")}).status, 2);
}

TEST(KivoExport, TracksOfARecordingAndOfAFolder) {
    test::TempFolder card;
    sampleRecording(card, "130405_120000_I1.mp4");
    const std::string second = sampleRecording(card, "sub/20130405_110000_E1.avi");
    CommandRun r = run(exportCommand, {second, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("recording,second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z\n"
                          "20130405_110000_E1,0,2013-04-05T11:00:00,-37.",
                          0),
              0u)
        << r.out;
    r = run(exportCommand, {card.path(), "--format", "gpx", "--output", card.path() + "t.gpx"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string gpx = card.read("t.gpx");
    const std::size_t earlier = gpx.find("<name>20130405_110000_E1</name>");
    EXPECT_NE(earlier, std::string::npos);
    EXPECT_LT(earlier, gpx.find("<name>130405_120000_I1</name>")); // list order
    EXPECT_NE(gpx.find("<time>2013-04-05T12:00:01</time>"), std::string::npos);
    EXPECT_EQ(gpx.find("T12:00:02<"), std::string::npos); // the void fix is left out
    EXPECT_EQ(run(exportCommand, {card.path(), "--format", "kml"}).status, 2);
}

} // namespace
} // namespace kivo::cli
