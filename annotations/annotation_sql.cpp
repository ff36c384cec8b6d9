#include "annotations/annotation_sql.h"

#include "annotations/cppsqlite3.h"
#include "i18n/text_codec.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <sqlite3.h>

namespace kivo::annotations {
namespace {

std::string table(std::string_view name) {
    return std::string(name);
}

template <typename... Args> std::string format(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, args...);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// Runs statements as one transaction; any failure rolls it back.
bool inTransaction(CppSQLite3DB& db, std::initializer_list<std::string> statements) {
    try {
        db.query("begin");
        for (const std::string& sql : statements) {
            db.query(sql);
        }
        db.query("commit");
        return true;
    } catch (const CppSQLite3Exception&) {
        try {
            db.query("rollback");
        } catch (const CppSQLite3Exception&) {
            // No transaction was left open to undo.
        }
        return false;
    }
}

} // namespace

std::string formatRecId(double recId) {
    return format("%012.0f", recId);
}

std::string createMemoTableSql() {
    return "CREATE TABLE " + table(kMemoTable) +
           " ( RecId VARCHAR(14), RecMemo VARCHAR(300), ReadId VARCHAR(12) )";
}

std::string createBookmarkTableSql() {
    return "CREATE TABLE " + table(kBookmarkTable) +
           " ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, ReadId VARCHAR(12) )";
}

std::string readMemoSql(double recId) {
    return "SELECT RecId, substr(RecMemo, 1, " + std::to_string(kMemoColumnBytes) + ") from " +
           table(kMemoTable) + " WHERE RecId = '" + formatRecId(recId) + "' LIMIT 1";
}

std::string readBookmarksSql(double recId, int slots) {
    // Rows of seconds the recording does not have cannot crowd out the ones it has.
    return "SELECT DISTINCT RecId, TimeIndex from " + table(kBookmarkTable) + " WHERE RecId = '" +
           formatRecId(recId) + "' AND CAST(TimeIndex AS INTEGER) BETWEEN 0 AND " +
           std::to_string(slots - 1) + " LIMIT " + std::to_string(slots);
}

std::string addMemoRowSql(double recId) {
    return "INSERT INTO " + table(kMemoTable) + " ( RecId, RecMemo ) VALUES ( '" +
           formatRecId(recId) + "', '' )";
}

std::string storeMemoSql(double recId) {
    return "UPDATE " + table(kMemoTable) + " SET RecMemo = ? WHERE RecId = '" + formatRecId(recId) +
           "'";
}

std::string addBookmarkSql(double recId, int second) {
    return "INSERT INTO " + table(kBookmarkTable) + " ( RecId, TimeIndex, ReadId ) VALUES ( '" +
           formatRecId(recId) + "', '" + format("%03d", second) + "', '' )";
}

std::string removeBookmarkSql(double recId, int second) {
    return "DELETE FROM " + table(kBookmarkTable) + " WHERE RecId = '" + formatRecId(recId) +
           "' AND TimeIndex = '" + format("%03d", second) + "'";
}

std::string stampSql(std::string_view name, const std::vector<double>& recIds, std::int32_t stamp) {
    std::string sql = "UPDATE " + table(name) + " SET ReadId = '" + std::to_string(stamp) + "'";
    if (recIds.size() == 1) {
        return sql + " WHERE RecId = '" + formatRecId(recIds.front()) + "'";
    }
    sql += " WHERE RecId IN (";
    for (std::size_t i = 0; i < recIds.size(); ++i) {
        sql += (i == 0 ? "'" : ", '") + formatRecId(recIds[i]) + "'";
    }
    return sql + ")";
}

std::string purgeSql(std::string_view name, std::int32_t stamp) {
    // A memo row is inserted without a ReadId, which SQLite holds as NULL; "!=" alone would
    // never match it, and the row of a deleted recording would stay for good.
    return "DELETE FROM " + table(name) + " WHERE ReadId IS NULL OR ReadId != '" +
           std::to_string(stamp) + "'";
}

namespace {

// SQLite keeps a table's CREATE text as it was given; spacing and case aside, the viewer's
// tables carry exactly the viewer's text (no extra columns, constraints or defaults).
std::string normalized(std::string_view sql) {
    std::string out;
    bool space = false;
    for (const char c : sql) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
            space = false;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isViewerTable(std::string_view type, std::string_view sql) {
    return type == "table" && (normalized(sql) == normalized(createMemoTableSql()) ||
                               normalized(sql) == normalized(createBookmarkTableSql()));
}

// Codes that say the file itself is not what the viewer can use.
bool saysForeign(int code) {
    switch (code) {
    case SQLITE_ERROR: // a schema SQLite cannot read
    case SQLITE_INTERRUPT:
    case SQLITE_CORRUPT:
    case SQLITE_TOOBIG:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

} // namespace

InfoKind classifyInfo(CppSQLite3DB& db) {
    // Two rows at most belong to the viewer (names are unique): a third is foreign anyway.
    try {
        int tables = 0;
        for (auto q = db.query("SELECT type, sql from sqlite_master LIMIT 3"); !q.eof();
             q.nextRow()) {
            if (!isViewerTable(i18n::utf16ToUtf8(q.fieldValue(0)),
                               i18n::utf16ToUtf8(q.fieldValue(1)))) {
                return InfoKind::Foreign;
            }
            ++tables;
        }
        return tables == 0 ? InfoKind::Empty : InfoKind::Viewer;
    } catch (const CppSQLite3Exception& error) {
        if (saysForeign(error.errorCode())) {
            return InfoKind::Foreign;
        }
        throw;
    }
}

bool stampRecordings(CppSQLite3DB& db, const std::vector<double>& recIds, std::int32_t stamp) {
    if (recIds.empty()) {
        return true;
    }
    return inTransaction(
        db, {stampSql(kMemoTable, recIds, stamp), stampSql(kBookmarkTable, recIds, stamp)});
}

bool purgeUnstamped(CppSQLite3DB& db, std::int32_t stamp) {
    return inTransaction(db, {purgeSql(kMemoTable, stamp), purgeSql(kBookmarkTable, stamp)});
}

} // namespace kivo::annotations
