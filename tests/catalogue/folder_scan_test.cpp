#include "annotations/annotation_sql.h"
#include "annotations/annotation_store.h"
#include "catalogue/folder_scan.h"
#include "i18n/text_codec.h"
#include "tests/support/raw_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kivo::catalogue {
namespace {

using annotations::AnnotationStore;
using annotations::CppSQLite3DB;

std::vector<std::string> pathsOf(const std::vector<RecordingEntry>& table) {
    std::vector<std::string> paths;
    for (const RecordingEntry& entry : table) {
        paths.push_back(entry.subFolder + entry.baseName + "." + entry.extension);
    }
    return paths;
}

// RecId and ReadId of every row of a table.
std::vector<std::string> rowsOf(const std::string& infoPath, std::string_view table) {
    CppSQLite3DB db;
    db.open(infoPath);
    std::vector<std::string> rows;
    for (auto q = db.query("SELECT RecId, ReadId from " + std::string(table) + " ORDER BY RecId");
         !q.eof(); q.nextRow()) {
        rows.push_back(i18n::utf16ToUtf8(q.fieldValue(0)) + "|" +
                       i18n::utf16ToUtf8(q.fieldValue(1)));
    }
    return rows;
}

// Opens a recording as the viewer does, so its rows exist, and bookmarks second 1.
void annotate(const std::string& folder, const std::string& fileName) {
    AnnotationStore store;
    ASSERT_TRUE(store.load(folder, parseRecordingName(fileName)->recId, 60).ok);
    ASSERT_TRUE(store.addBookmark(1));
}

// A folder's database as the viewer leaves it, for a recording that is no longer there.
void viewerInfo(const std::string& folder) {
    annotate(folder, "130405_235959_E1.mp4");
}

namespace fs = std::filesystem;

class FolderScanTest : public ::testing::Test {
protected:
    std::vector<RecordingEntry> scan(std::int32_t stamp) {
        return FolderScan(folder.path()).run(stamp);
    }
    test::TempFolder folder;
};

TEST_F(FolderScanTest, TableIsSortedByTimeAcrossSubFolders) {
    folder.touch("130405_120000_E1.mp4");
    folder.touch("2013/04/H130405_110000_N.mp4");
    folder.touch("2013/20130405_100000_P1.avi");
    folder.touch("readme.txt");
    const auto table = scan(100);
    EXPECT_EQ(pathsOf(table),
              (std::vector<std::string>{"2013/20130405_100000_P1.avi",
                                        "2013/04/H130405_110000_N.mp4", "130405_120000_E1.mp4"}));
    EXPECT_EQ(table[0].kind, kParking);
    EXPECT_EQ(table[0].subFolder, "2013/");
    EXPECT_EQ(table[1].kind, kNormal);
    EXPECT_EQ(table[2].kind, kEvent);
    EXPECT_EQ(table[2].subFolder, "");
}

TEST_F(FolderScanTest, WalksThreeLevelsDownAndShortFolderNamesOnly) {
    folder.touch("a/b/c/130405_120000_E1.mp4");
    folder.touch("a/b/c/d/130405_130000_E1.mp4");
    folder.touch("abcdefghijklmnop/130405_140000_E1.mp4");  // 16 characters: walked
    folder.touch("abcdefghijklmnopq/130405_150000_E1.mp4"); // 17: not walked
    EXPECT_EQ(pathsOf(scan(100)),
              (std::vector<std::string>{"a/b/c/130405_120000_E1.mp4",
                                        "abcdefghijklmnop/130405_140000_E1.mp4"}));
}

TEST_F(FolderScanTest, EqualTimesKeepTheOrderTheyWereFound) {
    folder.touch("x/130405_120000_E1.mp4");
    folder.touch("y/130405_120000_P1.mp4");
    const auto table = scan(100);
    ASSERT_EQ(table.size(), 2u);
    // Whatever order the file system gave, a second scan gives the same.
    EXPECT_EQ(pathsOf(scan(101)), pathsOf(table));
}

TEST_F(FolderScanTest, FoldersWithoutRecordingsLoseTheirDatabase) {
    folder.touch("130405_120000_E1.mp4");
    viewerInfo(folder.makeFolder("only-info") + "/");
    viewerInfo(folder.makeFolder("config") + "/");
    folder.write("config/setup.xml", "<x/>");
    viewerInfo(folder.makeFolder("parent") + "/"); // kept alive by a folder too long to walk
    folder.makeFolder("parent/abcdefghijklmnopq");
    folder.makeFolder("empty");
    scan(100);
    EXPECT_FALSE(folder.exists("only-info"));
    EXPECT_FALSE(folder.exists("empty"));
    EXPECT_FALSE(folder.exists("config/info"));
    EXPECT_TRUE(folder.exists("config/setup.xml"));
    EXPECT_TRUE(folder.exists("parent/info"));
}

TEST_F(FolderScanTest, AnEmptyRecordingFolderIsRemoved) {
    EXPECT_TRUE(scan(100).empty());
    EXPECT_FALSE(folder.exists(""));
}

TEST_F(FolderScanTest, StampKeepsRowsOfPresentRecordingsAndPurgeDropsTheRest) {
    const std::string top = folder.path();
    const std::string sub = top + "sub/";
    folder.touch("130405_120000_E1.mp4");
    folder.touch("130405_120100_E1.mp4");
    folder.touch("sub/130405_130000_E1.mp4");
    annotate(top, "130405_120000_E1.mp4");
    annotate(top, "130405_120100_E1.mp4");
    annotate(sub, "130405_130000_E1.mp4");
    annotate(sub, "130405_139999_E1.mp4"); // rows of a recording no longer on the card

    ASSERT_EQ(scan(100).size(), 3u);
    EXPECT_EQ(rowsOf(top + "info", annotations::kMemoTable),
              (std::vector<std::string>{"130405120000|100", "130405120100|100"}));
    EXPECT_EQ(rowsOf(sub + "info", annotations::kBookmarkTable),
              std::vector<std::string>{"130405130000|100"});
    EXPECT_EQ(rowsOf(sub + "info", annotations::kMemoTable),
              std::vector<std::string>{"130405130000|100"});

    // A recording deleted from the card loses its rows at the next scan.
    std::filesystem::remove(top + "130405_120100_E1.mp4");
    ASSERT_EQ(scan(200).size(), 2u);
    EXPECT_EQ(rowsOf(top + "info", annotations::kMemoTable),
              std::vector<std::string>{"130405120000|200"});
    EXPECT_EQ(rowsOf(top + "info", annotations::kBookmarkTable),
              std::vector<std::string>{"130405120000|200"});
}

TEST_F(FolderScanTest, AFolderWhoseStampFailedKeepsItsRows) {
    folder.touch("130405_120000_E1.mp4");
    annotate(folder.path(), "130405_120000_E1.mp4");
    {
        // A database that refuses the stamp but would accept the purge: its bookmark table is
        // gone, so the stamp's second statement fails and the whole stamp is rolled back.
        CppSQLite3DB db;
        db.open(folder.path() + "info");
        db.query("DROP TABLE drivlog_tbl_rec_bookmark");
    }
    ASSERT_EQ(scan(100).size(), 1u);
    EXPECT_EQ(rowsOf(folder.path() + "info", annotations::kMemoTable),
              std::vector<std::string>{"130405120000|"});
}

// What a person may point the viewer at: links out of the folder and back into it, a link
// named like a recording that leads nowhere, and one that leads to a real recording.
TEST_F(FolderScanTest, LinksAreNeitherEnteredNorDeletedThrough) {
    test::TempFolder outside;
    viewerInfo(outside.makeFolder("withinfo") + "/");
    const std::string linkedRecording = outside.touch("130405_110000_E1.mp4");
    folder.touch("card/130405_120000_E1.mp4");
    const std::string card = folder.path() + "card/";
    fs::create_directory_symlink(outside.path() + "withinfo", card + "lnk");
    fs::create_directory_symlink(".", card + "loop");
    fs::create_symlink("nowhere.mp4", card + "130405_130000_E1.mp4");
    fs::create_symlink(linkedRecording, card + "130405_110000_E1.mp4");
    viewerInfo(folder.makeFolder("card/onlylinks") + "/"); // kept alive by its link
    fs::create_directory_symlink(outside.path() + "withinfo", card + "onlylinks/lnk");

    const auto table = FolderScan(card).run(100);
    EXPECT_EQ(pathsOf(table),
              (std::vector<std::string>{"130405_110000_E1.mp4", "130405_120000_E1.mp4"}));
    EXPECT_TRUE(outside.exists("withinfo/info"));
    EXPECT_TRUE(fs::is_symlink(card + "lnk"));
    EXPECT_TRUE(fs::is_symlink(card + "130405_130000_E1.mp4"));
    EXPECT_TRUE(folder.exists("card/onlylinks/info"));
}

TEST_F(FolderScanTest, AnInfoThatIsNotTheViewersIsNeverDeletedNorWritten) {
    folder.touch("130405_120000_E1.mp4");
    folder.write("notes/info", "a plain text file\n");
    test::makeDatabase(folder.makeFolder("otherapp") + "/info", "CREATE TABLE info ( x ); "
                                                                "INSERT INTO info VALUES ( 1 );");
    test::makeDatabase(folder.makeFolder("withview") + "/info",
                       std::string(test::kViewerTablesSql) + "CREATE VIEW v AS SELECT 1;");
    test::TempFolder elsewhere;
    viewerInfo(elsewhere.path());
    folder.makeFolder("linked");
    fs::create_symlink(elsewhere.path() + "info", folder.path() + "linked/info");
    // A folder with recordings whose info has a trigger that would run on the stamp.
    folder.touch("trig/130405_130000_E1.mp4");
    test::makeDatabase(folder.path() + "trig/info",
                       std::string(test::kViewerTablesSql) +
                           "INSERT INTO drivlog_tbl_rec_memo VALUES ('130405999999', 'x', '');"
                           "CREATE TRIGGER t AFTER UPDATE ON drivlog_tbl_rec_memo BEGIN "
                           "DELETE FROM drivlog_tbl_rec_bookmark; END;");
    const std::string otherApp = folder.read("otherapp/info");
    const std::string triggered = folder.read("trig/info");

    ASSERT_EQ(scan(100).size(), 2u);
    EXPECT_EQ(folder.read("notes/info"), "a plain text file\n");
    EXPECT_EQ(folder.read("otherapp/info"), otherApp);
    EXPECT_TRUE(folder.exists("withview/info"));
    EXPECT_TRUE(fs::is_symlink(folder.path() + "linked/info"));
    EXPECT_TRUE(elsewhere.exists("info"));
    EXPECT_EQ(folder.read("trig/info"), triggered); // neither stamped nor purged
}

TEST_F(FolderScanTest, HiddenFoldersAreNeitherListedNorTidied) {
    folder.touch("130405_120000_E1.mp4");
    folder.touch(".Trash-1000/files/130405_110000_E1.mp4"); // deleted from the card
    folder.touch(".Trash-1000/info/130405_110000_E1.mp4.trashinfo");
    folder.makeFolder(".cache/app/tmp");
    folder.makeFolder("project/.git/branches");
    folder.touch("project/readme");
    viewerInfo(folder.makeFolder(".hidden") + "/");

    EXPECT_EQ(pathsOf(scan(100)), std::vector<std::string>{"130405_120000_E1.mp4"});
    EXPECT_TRUE(folder.exists(".Trash-1000/files/130405_110000_E1.mp4"));
    EXPECT_TRUE(folder.exists(".cache/app/tmp"));
    EXPECT_TRUE(folder.exists("project/.git/branches"));
    EXPECT_TRUE(folder.exists(".hidden/info"));
}

TEST_F(FolderScanTest, NamesThatAreNotUtf8KeepTheirBytes) {
    folder.touch("130405_000001_E\xff.mp4");
    folder.touch("sub\xe9/130405_000002_E1.mp4");
    annotate(folder.path() + "sub\xe9/", "130405_000002_E1.mp4");
    const auto table = scan(100);
    ASSERT_EQ(table.size(), 2u);
    for (const RecordingEntry& entry : table) {
        EXPECT_TRUE(fs::is_regular_file(recordingPath(folder.path(), entry)))
            << recordingPath(folder.path(), entry);
    }
    EXPECT_EQ(table[0].baseName, "130405_000001_E\xff");
    EXPECT_EQ(table[0].kind, kEvent);
    // The folder's database was found at its own bytes and stamped.
    EXPECT_EQ(rowsOf(folder.path() + "sub\xe9/info", annotations::kMemoTable),
              std::vector<std::string>{"130405000002|100"});
}

TEST_F(FolderScanTest, AFolderThatCannotBeListedKeepsItsFilesAndRows) {
    folder.touch("130405_120000_E1.mp4");
    folder.touch("locked/130405_130000_E1.mp4");
    annotate(folder.path() + "locked/", "130405_130000_E1.mp4");
    annotate(folder.path() + "locked/", "130405_140000_E1.mp4");
    const std::string locked = folder.path() + "locked";
    ::chmod(locked.c_str(), 0333); // may be entered and written, not listed
    const std::string top = folder.path();
    const auto result = test::runUnprivileged(
        top, [&] { return static_cast<int>(FolderScan(top).run(100).size()); });
    ::chmod(locked.c_str(), 0755);
    if (!result) {
        GTEST_SKIP() << "running as root and no unprivileged user to make an unlistable folder";
    }
    if (*result == 2) {
        GTEST_SKIP() << "this user lists the folder anyway";
    }
    EXPECT_EQ(*result, 1);
    ASSERT_TRUE(folder.exists("locked/info"));
    EXPECT_EQ(rowsOf(folder.path() + "locked/info", annotations::kMemoTable),
              (std::vector<std::string>{"130405130000|", "130405140000|"}));
}

TEST_F(FolderScanTest, ADamagedDatabaseIsLeftAloneAndTheScanGoesOn) {
    const std::string garbage(2048, 'g');
    folder.touch("130405_120000_E1.mp4");
    folder.write("info", garbage);
    EXPECT_EQ(scan(100).size(), 1u);
    EXPECT_EQ(folder.read("info"), garbage);
}

} // namespace
} // namespace kivo::catalogue
