#include "i18n/code_page.h"
#include "tests/support/temp_folder.h"
#include "tools/kivo/commands.h"
#include "tools/samplegen/sample_writer.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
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

TEST(KivoScan, OtherCamerasTellTheirSchemeAndRearFile) {
    test::TempFolder card;
    card.touch("130405_123456_E1.mp4");
    card.touch("DCIM/RO/2019_0101_120000_0001F.MP4");
    card.touch("DCIM/RO/2019_0101_120001_0001R.MP4");
    card.touch("Record/20190101_120100_NR.mp4");
    card.touch("Record/20190101_120100_NR.gps");
    const CommandRun r = run(scanCommand, {card.path(), "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"count\": 3, \"recordings\": ["
                     "{\"sub\": \"\", \"base\": \"130405_123456_E1\", \"ext\": \"mp4\", "
                     "\"recId\": \"130405123456\", \"kind\": 1, "
                     "\"text\": \"113.04.05 - 12h34m56s\"}, "
                     "{\"sub\": \"DCIM/RO/\", \"base\": \"2019_0101_120000_0001F\", "
                     "\"ext\": \"MP4\", \"recId\": \"190101120000\", \"kind\": 1, "
                     "\"text\": \"119.01.01 - 12h00m00s\", \"scheme\": \"viofo\", "
                     "\"rear\": \"DCIM/RO/2019_0101_120001_0001R.MP4\"}, "
                     "{\"sub\": \"Record/\", \"base\": \"20190101_120100_NR\", \"ext\": \"mp4\", "
                     "\"recId\": \"190101120100\", \"kind\": 0, "
                     "\"text\": \"019.01.01 - 12h01m00s\", \"scheme\": \"blackvue\"}]}\n");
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
    // A folder whose recordings are gone: its database goes, and then the empty folder.
    const std::string gone = card.touch("gone/130405_000000_E1.mp4");
    ASSERT_EQ(run(annotationsCommand, {gone, "--duration", "10"}).status, 0);
    std::filesystem::remove(gone);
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

// Every entry of a tree, links not followed: "d name", "f name", "l name -> target".
std::set<std::string> listing(const std::string& root) {
    namespace fs = std::filesystem;
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink()) {
            entries.insert("l " + name + " -> " + fs::read_symlink(entry.path()).string());
        } else {
            entries.insert((entry.is_directory() ? "d " : "f ") + name);
        }
    }
    return entries;
}

// A viewer database in a folder, as opening a recording there leaves it.
void viewerInfoIn(const test::TempFolder& root, const std::string& folder) {
    const std::string recording = root.touch(folder + "/130405_235959_E1.mp4");
    ASSERT_EQ(run(annotationsCommand, {recording, "--duration", "10", "--memo", "m"}).status, 0);
    std::filesystem::remove(recording);
}

TEST(KivoScan, AHomeFolderLosesNothingButTheViewersOwnDatabases) {
    namespace fs = std::filesystem;
    test::TempFolder outside;
    viewerInfoIn(outside, "withinfo");
    test::TempFolder home;
    home.write("notes/info", "shopping list\n");
    home.touch("Documents/report.txt");
    home.makeFolder(".cache/app/tmp");
    home.makeFolder("project/.git/branches");
    home.touch("project/main.c");
    home.touch(".Trash-1000/files/130405_110000_E1.mp4");
    fs::create_directory_symlink(outside.path() + "withinfo", home.path() + "lnk");
    fs::create_directory_symlink(".", home.path() + "loop");
    fs::create_symlink("nowhere", home.path() + "130405_130000_E1.mp4");
    home.touch("card/130405_120000_E1.mp4");
    viewerInfoIn(home, "card");
    viewerInfoIn(home, "card/old");
    home.touch("sub\xe9/130405_140000_E1.mp4");
    const auto before = listing(home.path());
    const auto outsideBefore = listing(outside.path());

    const CommandRun r = run(scanCommand, {home.path(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"count\": 2,"), std::string::npos) << r.out;

    auto expected = before;
    expected.erase("f card/old/info"); // the viewer's database of a folder without recordings
    expected.erase("d card/old");      // which leaves the folder empty
    EXPECT_EQ(listing(home.path()), expected);
    EXPECT_EQ(listing(outside.path()), outsideBefore);
    EXPECT_EQ(home.read("notes/info"), "shopping list\n");
}

TEST(KivoScan, JsonStaysValidForNamesThatAreNotUtf8) {
    test::TempFolder card;
    card.touch("130405_000001_E\xff.mp4");
    const CommandRun r = run(scanCommand, {card.path(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(i18n::isValidUtf8(r.out)) << r.out;
    EXPECT_NE(r.out.find("\"base\": \"130405_000001_E\\udcff\""), std::string::npos) << r.out;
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
    // A length no recording has would size the tables from outside input.
    r = run(annotationsCommand, {recording, "--duration", "2000000000"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("at most 86400"), std::string::npos) << r.err;
}

TEST(KivoAnnotations, ADatabaseThatCannotBeOpenedSaysSo) {
    test::TempFolder card;
    const std::string recording = card.touch("130405_123456_E1.mp4");
    std::filesystem::create_symlink("/nonexistent/kivo/info", card.path() + "info");
    const CommandRun r = run(annotationsCommand, {recording, "--duration", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unable to open"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not open"), std::string::npos) << r.err;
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

samplegen::RecordingOptions smallOptions() {
    samplegen::RecordingOptions o;
    o.frontWidth = 64;
    o.frontHeight = 48;
    o.rearWidth = 0;
    o.audio = samplegen::AudioKind::None;
    o.framesPerSecond = 5;
    o.seconds = 3;
    o.drive.south = true;
    o.drive.voidSeconds = {2};
    return o;
}

std::string sampleRecording(const test::TempFolder& card, const char* name,
                            const samplegen::RecordingOptions& o = smallOptions()) {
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
}

TEST(KivoDriveData, UnreadableAndMissingFiles) {
    test::TempFolder card;
    EXPECT_EQ(run(drivedataCommand, {card.touch("130405_130000_I1.mp4")}).status, 1);
    EXPECT_EQ(run(drivedataCommand, {card.path() + "130405_140000_I1.mp4"}).status, 2);
    EXPECT_EQ(run(exportCommand, {card.touch("130405_150000_I1.mp4"), "--format", "csv"}).status,
              1);
}

// A file the player builds nothing for (three cameras) has no drive data, as in the viewer.
TEST(KivoDriveData, ThreeCamerasAsThePlayerSeesThem) {
    test::TempFolder card;
    samplegen::RecordingOptions o = smallOptions();
    o.rearWidth = 32;
    o.rearHeight = 24;
    o.extraCameras = 1;
    o.videoBitRate = 100'000;
    const CommandRun r =
        run(drivedataCommand, {sampleRecording(card, "130405_120000_I1.mp4", o), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"durationSeconds\": 0, \"totalDistance\": 0.000, \"averageSpeed\": 0, "
                     "\"maxSpeed\": 0, \"seconds\": []}\n");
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
    r = run(exportCommand, {card.path(), "--format", "gpx", "--output", card.path() + "t.gpx",
                            "--utc-offset", "+09:00"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string gpx = card.read("t.gpx");
    const std::size_t earlier = gpx.find("<name>20130405_110000_E1</name>");
    EXPECT_NE(earlier, std::string::npos);
    EXPECT_LT(earlier, gpx.find("<name>130405_120000_I1</name>")); // list order
    EXPECT_NE(gpx.find("<time>2013-04-05T03:00:01Z</time>"), std::string::npos);
    EXPECT_EQ(gpx.find("T03:00:02Z<"), std::string::npos); // the void fix is left out
    EXPECT_EQ(run(exportCommand, {card.path(), "--format", "kml"}).status, 2);
    EXPECT_EQ(run(exportCommand, {card.path(), "--format", "gpx", "--utc-offset", "9 h"}).status,
              2);
}

// The recording runs past midnight: its times go on into the next day.
TEST(KivoExport, TimesCrossMidnightAndGpxIsUtc) {
    test::TempFolder card;
    samplegen::RecordingOptions o = smallOptions();
    o.seconds = 12;
    o.drive.voidSeconds = {};
    const std::string path = sampleRecording(card, "130405_235950_I1.mp4", o);
    CommandRun r = run(exportCommand, {path, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n130405_235950_I1,9,2013-04-05T23:59:59,"), std::string::npos);
    EXPECT_NE(r.out.find("\n130405_235950_I1,10,2013-04-06T00:00:00,"), std::string::npos);

    struct Zone {
        const char* tz;        // the machine's zone (POSIX form: hours west of UTC)
        const char* offset;    // --utc-offset, or none
        const char* firstTime; // second 0 in UTC
    };
    const Zone zones[] = {
        {"KST-9", nullptr, "2013-04-05T14:59:50Z"},
        {"UTC0", nullptr, "2013-04-05T23:59:50Z"},
        {"UTC0", "-03:30", "2013-04-06T03:29:50Z"},
        {"KST-9", "+0", "2013-04-05T23:59:50Z"},
    };
    const std::string savedTz = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
    for (const Zone& zone : zones) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        std::vector<std::string> args = {path, "--format", "gpx"};
        if (zone.offset != nullptr) {
            args.insert(args.end(), {"--utc-offset", zone.offset});
        }
        r = run(exportCommand, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("<time>") + zone.firstTime + "</time>"), std::string::npos)
            << zone.tz << " " << r.out.substr(0, 400);
    }
    if (savedTz.empty()) {
        ::unsetenv("TZ");
    } else {
        ::setenv("TZ", savedTz.c_str(), 1);
    }
    ::tzset();
}

} // namespace
} // namespace kivo::cli
