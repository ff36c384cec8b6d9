#include "annotations/cppsqlite3.h"
#include "i18n/text_codec.h"
#include "tests/support/raw_database.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kivo::annotations {
namespace {

std::string messageOf(const CppSQLite3Exception& e) {
    return e.errorMessageUtf8();
}

class CppSQLite3Test : public ::testing::Test {
protected:
    void SetUp() override {
        db.open(folder.path() + "info");
        db.query("CREATE TABLE t ( a VARCHAR(10), b VARCHAR(10) )");
    }
    std::string fieldOf(const CppSQLite3Query& q, int index) {
        return i18n::utf16ToUtf8(q.fieldValue(index));
    }

    test::TempFolder folder;
    CppSQLite3DB db;
};

TEST(CppSQLite3Exception, MessageNamesTheCode) {
    const std::pair<int, std::string> cases[] = {
        {0, "SQLITE_OK[0]: x"},
        {17, "SQLITE_SCHEMA[17]: x"},
        {25, "SQLITE_RANGE[25]: x"},
        {26, "UNKNOWN_ERROR[26]: x"},
        {100, "SQLITE_ROW[100]: x"},
        {101, "SQLITE_DONE[101]: x"},
        {1000, "CPPSQLITE_ERROR[1000]: x"},
        {-1, "UNKNOWN_ERROR[-1]: x"},
    };
    for (const auto& [code, expected] : cases) {
        const CppSQLite3Exception e(code, u"x");
        EXPECT_EQ(e.errorCode(), code);
        EXPECT_EQ(messageOf(e), expected);
    }
    const CppSQLite3Exception copy = CppSQLite3Exception(5, u"busy");
    EXPECT_EQ(messageOf(copy), "SQLITE_BUSY[5]: busy");
}

TEST(CppSQLite3DB, QueryThroughAClosedConnectionThrows) {
    CppSQLite3DB closed;
    try {
        closed.query("SELECT 1");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.errorCode(), 1000);
        EXPECT_EQ(messageOf(e), "CPPSQLITE_ERROR[1000]: Database not open");
    }
}

TEST_F(CppSQLite3Test, StatementsRunOnTheFirstStep) {
    EXPECT_TRUE(db.query("SELECT * from t WHERE a = 'none'").eof());
    EXPECT_TRUE(db.query("INSERT INTO t ( a, b ) VALUES ( '1', 'x' )").eof());
    CppSQLite3Query q = db.query(u"SELECT * from t");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.numFields(), 2);
    EXPECT_EQ(fieldOf(q, 1), "x");
    q.nextRow();
    EXPECT_TRUE(q.eof());
}

TEST_F(CppSQLite3Test, BadFieldIndexAndFinalizedStatementThrow) {
    db.query("INSERT INTO t ( a, b ) VALUES ( '1', 'x' )");
    CppSQLite3Query q = db.query("SELECT * from t");
    for (int index : {-1, 2}) {
        try {
            (void)q.fieldValue(index);
            FAIL() << "index " << index;
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(messageOf(e), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
        }
    }
    q.finalize();
    try {
        q.nextRow();
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(messageOf(e), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    }
}

TEST_F(CppSQLite3Test, MovingAQueryLeavesOneOwner) {
    db.query("INSERT INTO t ( a, b ) VALUES ( '1', 'x' )");
    CppSQLite3Query first = db.query("SELECT * from t");
    CppSQLite3Query second;
    second = std::move(first);
    EXPECT_EQ(fieldOf(second, 0), "1");
    EXPECT_THROW((void)first.fieldValue(0), CppSQLite3Exception);
    // Both go out of scope here; the statement is finalized once (the sanitizers check).
}

TEST_F(CppSQLite3Test, SqlErrorsCarrySqliteCodes) {
    try {
        db.query("SELECT * from missing_table");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.errorCode(), 1);
        EXPECT_EQ(messageOf(e), "SQLITE_ERROR[1]: no such table: missing_table");
    }
}

TEST_F(CppSQLite3Test, BoundTextIsStoredAsGiven) {
    const std::u16string memo = u"it's '); DROP TABLE t; --";
    db.query("INSERT INTO t ( a, b ) VALUES ( '1', ? )", {memo});
    CppSQLite3Query q = db.query("SELECT * from t");
    EXPECT_EQ(q.fieldValue(1), memo);
}

TEST(CppSQLite3DB, AFileThatIsNotADatabaseReportsCode26) {
    test::TempFolder folder;
    CppSQLite3DB db;
    db.open(folder.write("info", std::string(4096, 'g')));
    try {
        db.query("SELECT * from drivlog_tbl_rec_memo");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.errorCode(), 26);
        EXPECT_EQ(messageOf(e).rfind("UNKNOWN_ERROR[26]: ", 0), 0u);
    }
}

// Statements that would run or grow without end are stopped with SQLite's own codes.
TEST_F(CppSQLite3Test, RunawayStatementsAreStopped) {
    const std::pair<const char*, int> cases[] = {
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c", 9},
        {"SELECT randomblob(900000000)", 18},
        {"SELECT zeroblob(900000000)", 18},
    };
    for (const auto& [sql, code] : cases) {
        try {
            db.query(sql);
            ADD_FAILURE() << sql;
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(e.errorCode(), code) << sql;
        }
    }
    // The connection goes on working.
    EXPECT_TRUE(db.query("SELECT * from t").eof());
}

TEST_F(CppSQLite3Test, TriggersAndViewsInTheFileDoNotRun) {
    db.close();
    test::makeDatabase(folder.path() + "info", "CREATE VIEW v AS SELECT 'planted';"
                                               "CREATE TRIGGER planted AFTER INSERT ON t BEGIN "
                                               "INSERT INTO t VALUES ('planted', 'planted'); END;");
    db.open(folder.path() + "info");
    EXPECT_THROW(db.query("SELECT * from v"), CppSQLite3Exception);
    db.query("INSERT INTO t ( a, b ) VALUES ( '1', 'x' )");
    EXPECT_TRUE(db.query("SELECT * from t WHERE a = 'planted'").eof());
}

TEST(CppSQLite3DB, APathIsOpenedAtItsOwnBytes) {
    test::TempFolder folder;
    CppSQLite3DB db;
    db.open(folder.makeFolder("sub\xe9") + "/info");
    db.query("CREATE TABLE t ( a )");
    db.close();
    EXPECT_TRUE(folder.exists("sub\xe9/info"));
    EXPECT_FALSE(folder.exists("sub\xef\xbf\xbd/info"));
    EXPECT_THROW(db.open(folder.path() + "missing", OpenMode::ExistingOnly), CppSQLite3Exception);
    EXPECT_FALSE(folder.exists("missing"));
}

TEST(CppSQLite3DB, OpeningInAMissingFolderThrowsAndStaysClosed) {
    CppSQLite3DB db;
    EXPECT_THROW(db.open(std::string("/nonexistent/kivo/info")), CppSQLite3Exception);
    EXPECT_FALSE(db.isOpen());
}

} // namespace
} // namespace kivo::annotations
