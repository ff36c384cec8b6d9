/*
 * Checks how the viewer's INI settings are read and written. Reads go through `readFrom`, which
 * gives each case its own temporary file and fresh default settings, so any key the content lacks
 * shows its start value. The tests cover start values, clamping, section and case rules, and the
 * map keys, which begin as an OpenStreetMap tile template. Writes must keep every other line,
 * section and line end, and must create a missing file and folder. A failed, read-only or
 * line-break write leaves the file as it was, and a write through a symlink keeps the link and the
 * file's mode.
 */
#include "app/settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kivo::app {
namespace {

// Writes the content into a new temporary folder and reads it into default-constructed settings.
// The returned copy outlives the folder, which goes away when the function returns.
ViewerSettings readFrom(const std::string& content) {
    test::TempFolder folder;
    const CIniFile file(folder.write("viewer.ini", content));
    ViewerSettings settings;
    readSettings(file, settings);
    return settings;
}

// Start values: volume 50, brightness 50, map shown, neither camera mirrored, hardware decoding
// on, no last folder. Only the keys a file sets replace them.
TEST(Settings, AbsentEmptyAndNonNumericValues) {
    const ViewerSettings onlyVolume = readFrom("[SYSTEM]\r\nVOLUME=80\r\n");
    EXPECT_EQ(onlyVolume.volume, 80);
    EXPECT_EQ(onlyVolume.brightness, 50);
    EXPECT_TRUE(onlyVolume.mapVisible);
    EXPECT_FALSE(onlyVolume.mirrorCam1);
    EXPECT_FALSE(onlyVolume.mirrorCam2);
    EXPECT_TRUE(onlyVolume.hardwareDecoding);
    EXPECT_EQ(onlyVolume.lastFolder, "");

    // An empty value counts as absent, so the start value 50 stays.
    EXPECT_EQ(readFrom("[SYSTEM]\nVOLUME=\n").volume, 50);
    // A non-numeric value is not treated as absent: it reads as the number 0.
    EXPECT_EQ(readFrom("[SYSTEM]\nVOLUME=abc\n").volume, 0);
    // Out-of-range numbers are clamped: 250 becomes 100. The BRIGHT line in the same content does
    // not disturb the volume.
    EXPECT_EQ(readFrom("[SYSTEM]\nVOLUME=250\nBRIGHT=-3\n").volume, 100);
    // The low end clamps too: -3 becomes 0.
    EXPECT_EQ(readFrom("[SYSTEM]\nBRIGHT=-3\n").brightness, 0);
}

// Only the SYSTEM section counts, its name matched without regard to case. Comment lines are
// skipped, key names match in any case, and spaces around key and value are trimmed.
TEST(Settings, EveryKeyReadCaseInsensitivelyFromItsSectionOnly) {
    const ViewerSettings s = readFrom("[OTHER]\nVOLUME=10\n"
                                      "[system]\n; a comment\n dir = /media/card/ \nmap=0\n"
                                      "MIRROR_CAM1=1\nMirror_Cam2=1\nBRIGHT=70\n"
                                      "Hardware_Decoding=0\n");
    EXPECT_EQ(s.lastFolder, "/media/card/");
    // `VOLUME=10` sits under `[OTHER]`, so it is ignored and the start value 50 stays.
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.brightness, 70);
    EXPECT_FALSE(s.mapVisible);
    EXPECT_TRUE(s.mirrorCam1);
    EXPECT_TRUE(s.mirrorCam2);
    EXPECT_FALSE(s.hardwareDecoding);
}

// An empty `MAP_TILES` keeps the start template. The tiles credit and the other map keys have
// start values of their own, some of them empty.
TEST(Settings, MapKeysReadWithOpenStreetMapAsStartValue) {
    test::TempFolder folder;
    const CIniFile none(folder.write("none.ini", "[SYSTEM]\nMAP_TILES=\n"));
    MapSettings start;
    readMapSettings(none, start);
    EXPECT_EQ(start.tiles, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    EXPECT_NE(start.tilesCredit.find("OpenStreetMap"), std::string::npos);
    EXPECT_EQ(start.satelliteTiles, "");
    EXPECT_EQ(start.googleKey, "");

    // Every map key is set here, and one is written in lower case to show that map key names match
    // in any case too.
    const CIniFile set(folder.write("set.ini", "[SYSTEM]\nMAP_TILES=/srv/tiles/{z}/{x}/{y}.png\n"
                                               "map_satellite_tiles=https://sat/{z}/{x}/{y}\n"
                                               "MAP_SECOND_TILES=https://b/{z}/{x}/{y}\n"
                                               "MAP_GOOGLE_SCRIPT=https://g/js\nMAP_GOOGLE_KEY=k1\n"
                                               "MAP_DAUM_SCRIPT=https://d/maps3.js\n"
                                               "MAP_DAUM_KEY=k2\nMAP_TILES_CREDIT=mine\n"));
    MapSettings s;
    readMapSettings(set, s);
    // A local path is taken as given: no check that the tiles value is a URL.
    EXPECT_EQ(s.tiles, "/srv/tiles/{z}/{x}/{y}.png");
    EXPECT_EQ(s.tilesCredit, "mine");
    EXPECT_EQ(s.satelliteTiles, "https://sat/{z}/{x}/{y}");
    EXPECT_EQ(s.secondTiles, "https://b/{z}/{x}/{y}");
    EXPECT_EQ(s.googleScript, "https://g/js");
    EXPECT_EQ(s.googleKey, "k1");
    EXPECT_EQ(s.daumScript, "https://d/maps3.js");
    EXPECT_EQ(s.daumKey, "k2");
}

// A path whose folder does not exist reads as an empty file: no error, and every start value
// stays.
TEST(Settings, MissingFileGivesStartValues) {
    ViewerSettings settings;
    readSettings(CIniFile("/nonexistent/kivo/viewer.ini"), settings);
    EXPECT_EQ(settings.volume, 50);
    EXPECT_TRUE(settings.mapVisible);
}

// Two writes in a row on one file: the second sees the first's result. `DIR` is replaced where it
// stands, and `EXTRA` and the other sections stay. The keys that were not there yet go at the end
// of SYSTEM, before the blank line that leads to `[LAST]`, all with the file's CRLF line ends.
TEST(Settings, WritingKeepsOtherKeysSectionsAndLineEnds) {
    test::TempFolder folder;
    const CIniFile file(folder.write("viewer.ini",
                                     "[OTHER]\r\nKEY=keep\r\n\r\n[SYSTEM]\r\nDIR=/old/\r\n"
                                     "EXTRA=1\r\n\r\n[LAST]\r\nX=2\r\n"));
    ASSERT_TRUE(writeRecordFolder(file, "/media/card/"));
    ViewerSettings settings;
    settings.volume = 80;
    settings.mirrorCam2 = true;
    ASSERT_TRUE(writePlaybackSettings(file, settings));
    // The playback keys come out in a fixed order, each in full. Unset fields are written with
    // their start values (BRIGHT=50, MAP=1, MIRROR_CAM1=0), and hardware decoding is not among
    // them.
    EXPECT_EQ(folder.read("viewer.ini"),
              "[OTHER]\r\nKEY=keep\r\n\r\n[SYSTEM]\r\nDIR=/media/card/\r\nEXTRA=1\r\n"
              "VOLUME=80\r\nBRIGHT=50\r\nMAP=1\r\nMIRROR_CAM1=0\r\nMIRROR_CAM2=1\r\n\r\n"
              "[LAST]\r\nX=2\r\n");
}

// The `new` folder does not exist yet: the write creates it, adds the SYSTEM section and uses CRLF
// line ends.
TEST(Settings, WritingCreatesTheFileAndSection) {
    test::TempFolder folder;
    const CIniFile file(folder.path() + "new/viewer.ini");
    ASSERT_TRUE(writeSetupFolder(file, "/media/card/"));
    EXPECT_EQ(folder.read("new/viewer.ini"), "[SYSTEM]\r\nCONFIG=/media/card/\r\n");
    // Reading back with a lower-case key finds `CONFIG`.
    EXPECT_EQ(file.read("SYSTEM", "config"), "/media/card/");
}

// The parent path is a regular file, so no folder can be made for the settings file. The write
// returns false and the blocking file keeps its bytes.
TEST(Settings, AFailedWriteSaysSoAndLeavesNothingBehind) {
    test::TempFolder folder;
    folder.write("blocker", "a file where a folder should be");
    const CIniFile file(folder.path() + "blocker/viewer.ini");
    EXPECT_FALSE(writeRecordFolder(file, "/media/card/"));
    EXPECT_EQ(folder.read("blocker"), "a file where a folder should be");
}

// Returns the permission bits together with the setuid, setgid and sticky bits, and drops the
// file-type bits. The result of `stat` is not checked, so a failed call gives 0 from the zeroed
// struct.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The link's target is relative and resolves against the link's own folder. The write goes through
// to the real file: the link stays a link, the LF line ends of the content are kept for the new
// `DIR` line, and the mode stays 0600.
TEST(Settings, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    test::TempFolder folder;
    const std::string real = folder.write("real/viewer.ini", "[SYSTEM]\nVOLUME=10\n");
    ::chmod(real.c_str(), 0600);
    const std::string link = folder.path() + "viewer.ini";
    std::filesystem::create_symlink("real/viewer.ini", link);
    ASSERT_TRUE(writeRecordFolder(CIniFile(link), "/media/card/"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folder.read("real/viewer.ini"), "[SYSTEM]\nVOLUME=10\nDIR=/media/card/\n");
    EXPECT_EQ(modeOf(real), 0600u);
}

// The read-only file is written from an unprivileged run, because root could write it anyway. The
// write must report failure and leave content and mode untouched.
TEST(Settings, AFileThatCannotBeWrittenIsLeftAsItIs) {
    test::TempFolder folder;
    const std::string path = folder.write("viewer.ini", "[SYSTEM]\nVOLUME=10\n");
    ::chmod(path.c_str(), 0444);
    // The lambda's bool goes back as 1 or 0. An empty result means no unprivileged run could be
    // made, and the test is then skipped.
    const auto written = test::runUnprivileged(
        folder.path(), [&] { return writeRecordFolder(CIniFile(path), "/media/card/") ? 1 : 0; });
    if (!written) {
        GTEST_SKIP() << "running as root and no unprivileged user: root may write any file";
    }
    EXPECT_EQ(*written, 0);
    EXPECT_EQ(folder.read("viewer.ini"), "[SYSTEM]\nVOLUME=10\n");
    EXPECT_EQ(modeOf(path), 0444u);
}

// Each picked value holds an LF or a CR that would start a new line of its own. Both writes are
// refused, the file stays byte-identical, and the volume still reads 80, so the injected
// `VOLUME=0` never took effect.
TEST(Settings, AValueWithALineBreakCannotAddKeysOrSections) {
    test::TempFolder folder;
    const std::string content = "[SYSTEM]\r\nVOLUME=80\r\n";
    const CIniFile file(folder.write("viewer.ini", content));
    for (const char* picked : {"/tmp/a\nVOLUME=0\n[SYSTEM]/", "/tmp/a\rVOLUME=0/"}) {
        EXPECT_FALSE(writeRecordFolder(file, picked));
    }
    EXPECT_EQ(folder.read("viewer.ini"), content);
    ViewerSettings settings;
    readSettings(file, settings);
    EXPECT_EQ(settings.volume, 80);
}

// Adds one `/` only when the path does not already end in one, so the root `/` stays as it is.
TEST(Settings, PickedFolderGetsOneTrailingSeparator) {
    EXPECT_EQ(withTrailingSeparator("/media/card"), "/media/card/");
    EXPECT_EQ(withTrailingSeparator("/media/card/"), "/media/card/");
    EXPECT_EQ(withTrailingSeparator("/"), "/");
    EXPECT_EQ(withTrailingSeparator("/a"), "/a/");
}

// A writable program folder gets `<name>.ini` beside the program. Otherwise the file goes to
// `<XDG_CONFIG_HOME>/<name>/<name>.ini`. The variable is set with overwrite and unset afterwards,
// so later tests do not see it.
TEST(Settings, FileLivesBesideAWritableProgramElseInTheConfigFolder) {
    test::TempFolder folder;
    EXPECT_EQ(settingsFilePath(folder.path(), "kivoviewer"), folder.path() + "kivoviewer.ini");
    ::setenv("XDG_CONFIG_HOME", (folder.path() + "config").c_str(), 1);
    EXPECT_EQ(settingsFilePath("/nonexistent/bin/", "kivoviewer"),
              folder.path() + "config/kivoviewer/kivoviewer.ini");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace kivo::app
