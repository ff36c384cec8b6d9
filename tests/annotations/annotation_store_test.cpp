#include "annotations/annotation_sql.h"
#include "annotations/annotation_store.h"
#include "i18n/text_codec.h"
#include "tests/support/raw_database.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kivo::annotations {
namespace {

constexpr double kRecId = 130405123456.0;

// The rows of a table as "col|col|col" lines, read through a connection of its own.
std::vector<std::string> rowsOf(const std::string& path, std::string_view table) {
    CppSQLite3DB db;
    db.open(path);
    std::vector<std::string> rows;
    for (auto q = db.query("SELECT RecId, quote(" +
                           std::string(table == kMemoTable ? "RecMemo" : "TimeIndex") +
                           "), quote(ReadId) from " + std::string(table));
         !q.eof(); q.nextRow()) {
        rows.push_back(i18n::utf16ToUtf8(q.fieldValue(0)) + "|" +
                       i18n::utf16ToUtf8(q.fieldValue(1)) + "|" +
                       i18n::utf16ToUtf8(q.fieldValue(2)));
    }
    return rows;
}

class AnnotationStoreTest : public ::testing::Test {
protected:
    std::string info() const { return folder.path() + "info"; }

    test::TempFolder folder;
    AnnotationStore store;
};

TEST_F(AnnotationStoreTest, FirstVisitCreatesBothTablesAndAnEmptyMemoRow) {
    const auto result = store.load(folder.path(), kRecId, 60);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(store.memo(), "");
    store.close();
    EXPECT_EQ(rowsOf(info(), kMemoTable), std::vector<std::string>{"130405123456|''|NULL"});
    EXPECT_TRUE(rowsOf(info(), kBookmarkTable).empty());
}

TEST_F(AnnotationStoreTest, MemoWithApostrophesIsStoredUnchanged) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    const std::string memo = "Kim's car hit the 'gate' ''twice''";
    ASSERT_TRUE(store.storeMemo(memo));
    EXPECT_EQ(store.memo(), memo);

    AnnotationStore again;
    ASSERT_TRUE(again.load(folder.path(), kRecId, 60).ok);
    EXPECT_EQ(again.memo(), memo);
}

TEST_F(AnnotationStoreTest, BookmarksAreStoredAsThreeDigitSecondsAndRemovedExactly) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    ASSERT_TRUE(store.addBookmark(7));
    ASSERT_TRUE(store.addBookmark(12));
    EXPECT_TRUE(store.isBookmarked(7));
    ASSERT_TRUE(store.removeBookmark(7));
    EXPECT_FALSE(store.isBookmarked(7));
    store.close();
    EXPECT_EQ(rowsOf(info(), kBookmarkTable), std::vector<std::string>{"130405123456|'012'|''"});

    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    EXPECT_TRUE(store.isBookmarked(12));
    EXPECT_FALSE(store.isBookmarked(7));
}

TEST_F(AnnotationStoreTest, SecondsOutsideTheRecordingAreNeitherStoredNorLoaded) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    ASSERT_TRUE(store.addBookmark(59));
    EXPECT_FALSE(store.addBookmark(60));
    EXPECT_FALSE(store.addBookmark(-1));
    EXPECT_FALSE(store.lastError().empty());
    // The same recording opened as shorter no longer shows the late bookmark.
    ASSERT_TRUE(store.load(folder.path(), kRecId, 30).ok);
    EXPECT_EQ(std::count(store.bookmarkFlags().begin(), store.bookmarkFlags().end(), 1), 0);
}

TEST_F(AnnotationStoreTest, GarbageFileIsKeptAsBackupAndReplaced) {
    const std::string garbage(3000, 'x');
    folder.write("info", garbage);
    const auto result = store.load(folder.path(), kRecId, 60);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.repaired);
    EXPECT_EQ(folder.read("info.bak"), garbage);
    EXPECT_TRUE(store.addBookmark(3));
    store.close();
    EXPECT_EQ(rowsOf(info(), kMemoTable).size(), 1u);
}

TEST_F(AnnotationStoreTest, SliderTicksSpreadSecondsOverTheSlider) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    EXPECT_EQ(store.bookmarkFlags().size(), 60u);
    EXPECT_FLOAT_EQ(store.pixelsPerSecond(), 12.0f);
    EXPECT_EQ(store.sliderTicks().size(), 61u);
    EXPECT_EQ(store.sliderTicks()[1], 12);
    EXPECT_EQ(store.sliderTicks()[60], 720);

    ASSERT_TRUE(store.load(folder.path(), kRecId, 7).ok);
    EXPECT_EQ(store.sliderTicks()[3], 308); // 3 x 102.857 cut to a whole pixel
    EXPECT_EQ(store.sliderTicks()[7], 720);
}

TEST_F(AnnotationStoreTest, UnknownLengthMeansPercent) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 0).ok);
    EXPECT_EQ(store.durationSeconds(), 0);
    EXPECT_EQ(store.bookmarkFlags().size(), 100u);
    EXPECT_FLOAT_EQ(store.pixelsPerSecond(), 7.2f);
    EXPECT_EQ(store.sliderTicks().size(), 101u);
    EXPECT_EQ(store.sliderTicks()[100], 720);
    EXPECT_EQ(store.sliderTicks()[50], 360);
}

// "info" files made by someone else, each with something that would run, or grow, inside the
// viewer's own statements.
struct HostileInfo {
    const char* name;
    std::string sql;
};

const HostileInfo kHostileInfos[] = {
    {"endless bookmark view",
     "CREATE TABLE drivlog_tbl_rec_memo ( RecId VARCHAR(14), RecMemo VARCHAR(300), "
     "ReadId VARCHAR(12) );"
     "CREATE VIEW drivlog_tbl_rec_bookmark AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
     "SELECT x+1 FROM c) SELECT '130405123456' AS RecId, x AS TimeIndex, '' AS ReadId FROM c;"},
    {"huge computed memo",
     "CREATE TABLE drivlog_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, "
     "ReadId VARCHAR(12) );"
     "CREATE VIEW drivlog_tbl_rec_memo AS SELECT '130405123456' AS RecId, "
     "printf('%.*c', 900000000, 'x') AS RecMemo, '' AS ReadId;"},
    {"trigger on the memo table",
     std::string(test::kViewerTablesSql) +
         "CREATE TRIGGER planted AFTER INSERT ON drivlog_tbl_rec_memo BEGIN "
         "INSERT INTO drivlog_tbl_rec_bookmark VALUES ('130405123456', '005', ''); END;"},
    {"view in place of the memo table",
     "CREATE TABLE drivlog_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, "
     "ReadId VARCHAR(12) );"
     "CREATE VIEW drivlog_tbl_rec_memo AS SELECT '130405123456' AS RecId, 'planted' AS RecMemo, "
     "'' AS ReadId;"},
    {"table with an extra column",
     "CREATE TABLE drivlog_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, "
     "ReadId VARCHAR(12) );"
     "CREATE TABLE drivlog_tbl_rec_memo ( RecId VARCHAR(14), RecMemo VARCHAR(300), "
     "ReadId VARCHAR(12), Extra DEFAULT (randomblob(100)) );"
     "INSERT INTO drivlog_tbl_rec_memo ( RecId, RecMemo ) VALUES ( '130405123456', 'planted' );"},
};

TEST_F(AnnotationStoreTest, AnInfoThatIsNotTheViewersIsSetAsideUntouched) {
    for (const HostileInfo& hostile : kHostileInfos) {
        std::filesystem::remove(info());
        test::makeDatabase(info(), hostile.sql);
        const std::string original = folder.read("info");
        const auto result = store.load(folder.path(), kRecId, 60);
        EXPECT_TRUE(result.ok) << hostile.name << ": " << result.error;
        EXPECT_TRUE(result.repaired) << hostile.name;
        EXPECT_EQ(store.memo(), "") << hostile.name;
        EXPECT_EQ(std::count(store.bookmarkFlags().begin(), store.bookmarkFlags().end(), 1), 0)
            << hostile.name;
        EXPECT_EQ(folder.read("info.bak"), original) << hostile.name;
        // The fresh database in its place works as any other.
        EXPECT_TRUE(store.addBookmark(3)) << hostile.name;
        EXPECT_TRUE(store.storeMemo("fresh")) << hostile.name;
        store.close();
    }
}

TEST_F(AnnotationStoreTest, ThousandsOfBookmarkRowsGiveOneFlagPerSecond) {
    test::makeDatabase(
        info(),
        std::string(test::kViewerTablesSql) +
            "INSERT INTO drivlog_tbl_rec_memo ( RecId, RecMemo ) VALUES "
            "( '130405123456', 'kept' );"
            "INSERT INTO drivlog_tbl_rec_bookmark SELECT '130405123456', "
            "printf('%03d', 89 - x % 90), '' FROM (WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL "
            "SELECT x + 1 FROM c LIMIT 20000) SELECT x FROM c);");
    const std::string original = folder.read("info");
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    EXPECT_EQ(store.memo(), "kept");
    EXPECT_TRUE(store.hasBookmarkFlags());
    // Seconds 60 to 89 lie beyond the recording; the read stops once every second is had.
    EXPECT_EQ(std::count(store.bookmarkFlags().begin(), store.bookmarkFlags().end(), 1), 60);
    store.close();
    EXPECT_EQ(folder.read("info"), original); // reading wrote nothing
}

TEST_F(AnnotationStoreTest, AMemoIsReadNoLongerThanItsColumn) {
    test::makeDatabase(info(), std::string(test::kViewerTablesSql) +
                                   "INSERT INTO drivlog_tbl_rec_memo ( RecId, RecMemo ) VALUES "
                                   "( '130405123456', printf('%.*c', 5000, 'm') );");
    ASSERT_TRUE(store.load(folder.path(), kRecId, 60).ok);
    EXPECT_EQ(store.memo(), std::string(300, 'm'));
}

TEST_F(AnnotationStoreTest, ALengthBeyondADayCountsAsUnknown) {
    ASSERT_TRUE(store.load(folder.path(), kRecId, 2000000000).ok);
    EXPECT_EQ(store.durationSeconds(), 0);
    EXPECT_EQ(store.bookmarkFlags().size(), 100u);
    ASSERT_TRUE(store.load(folder.path(), kRecId, kMaxDurationSeconds).ok);
    EXPECT_EQ(store.bookmarkFlags().size(), static_cast<std::size_t>(kMaxDurationSeconds));
}

TEST_F(AnnotationStoreTest, AFolderNameThatIsNotUtf8KeepsItsDatabase) {
    const std::string sub = folder.makeFolder("sub\xe9") + "/";
    ASSERT_TRUE(store.load(sub, kRecId, 60).ok);
    ASSERT_TRUE(store.storeMemo("kept"));
    store.close();
    EXPECT_TRUE(folder.exists("sub\xe9/info")); // at the folder's own bytes
    AnnotationStore again;
    ASSERT_TRUE(again.load(sub, kRecId, 60).ok);
    EXPECT_EQ(again.memo(), "kept");
}

TEST(AnnotationStore, AFailedOpenSaysWhyItself) {
    test::TempFolder folder;
    std::filesystem::create_symlink("/nonexistent/kivo/info", folder.path() + "info");
    AnnotationStore store;
    const auto result = store.load(folder.path(), kRecId, 60);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("SQLITE_CANTOPEN"), std::string::npos) << result.error;
}

TEST(AnnotationStore, UnusableFolderLeavesNoAnnotationsButSaysWhy) {
    AnnotationStore store;
    const auto result = store.load("/nonexistent/kivo/", kRecId, 60);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(store.hasBookmarkFlags());
    EXPECT_FALSE(store.addBookmark(3));
    EXPECT_FALSE(store.storeMemo("note"));
    EXPECT_EQ(store.memo(), "");
}

} // namespace
} // namespace kivo::annotations
