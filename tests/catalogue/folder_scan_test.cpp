#include "annotations/annotation_sql.h"
#include "annotations/annotation_store.h"
#include "catalogue/folder_scan.h"
#include "i18n/text_codec.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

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
    folder.write("only-info/info", "x");
    folder.write("config/info", "x");
    folder.write("config/setup.xml", "<x/>");
    folder.write("parent/info", "x"); // kept alive by a folder too long to walk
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
        // A database that refuses the stamp but would accept the purge.
        CppSQLite3DB db;
        db.open(folder.path() + "info");
        db.query("CREATE TRIGGER refuse BEFORE UPDATE ON drivlog_tbl_rec_memo "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ASSERT_EQ(scan(100).size(), 1u);
    EXPECT_EQ(rowsOf(folder.path() + "info", annotations::kMemoTable),
              std::vector<std::string>{"130405120000|"});
    EXPECT_EQ(rowsOf(folder.path() + "info", annotations::kBookmarkTable),
              std::vector<std::string>{"130405120000|"});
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
