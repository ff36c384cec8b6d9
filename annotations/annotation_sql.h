#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::annotations {

class CppSQLite3DB;

inline constexpr std::string_view kMemoTable = "drivlog_tbl_rec_memo";
inline constexpr std::string_view kBookmarkTable = "drivlog_tbl_rec_bookmark";
// The annotation database of a folder, and where a damaged one is kept.
inline constexpr std::string_view kInfoFileName = "info";
inline constexpr std::string_view kInfoBackupName = "info.bak";

// The memo column holds at most this many bytes; a memo is read no longer than this many
// characters, which keeps every memo the viewer wrote whole in any code page.
inline constexpr int kMemoColumnBytes = 300;

// A recording's identifier as its twelve digits, the key of every row ("%012.0f").
std::string formatRecId(double recId);

// The statements, with the table name and values filled in. Field 1 of a read row is the memo
// or the bookmark's second.
std::string createMemoTableSql();
std::string createBookmarkTableSql();
std::string readMemoSql(double recId);
// The distinct seconds 0 .. slots - 1, at most slots rows: one per second of the recording is
// all the viewer shows.
std::string readBookmarksSql(double recId, int slots);
std::string addMemoRowSql(double recId);
std::string storeMemoSql(double recId); // the memo text is its one bound parameter
std::string addBookmarkSql(double recId, int second);
std::string removeBookmarkSql(double recId, int second);
// Stamps the rows of the given recordings (one statement for a whole folder).
std::string stampSql(std::string_view table, const std::vector<double>& recIds, std::int32_t stamp);
std::string purgeSql(std::string_view table, std::int32_t stamp);

// What an open "info" file holds, as far as the viewer trusts it. The file comes with the card,
// so anyone may have made it.
enum class InfoKind {
    Viewer,  // nothing but the viewer's two tables (or one of them), exactly as it creates them
    Empty,   // a database without any table yet
    Foreign, // anything else: not a database, damaged, views, triggers, other objects
};
// Reads the schema only. Throws for failures that say nothing about the file (busy, I/O).
InfoKind classifyInfo(CppSQLite3DB& db);

// Scan upkeep on an open database, each in one transaction that is rolled back on any error.
// They answer whether the change was committed; the scan goes on either way.
[[nodiscard]] bool stampRecordings(CppSQLite3DB& db, const std::vector<double>& recIds,
                                   std::int32_t stamp);
[[nodiscard]] bool purgeUnstamped(CppSQLite3DB& db, std::int32_t stamp);

} // namespace kivo::annotations
