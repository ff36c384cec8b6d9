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

// A recording's identifier as its twelve digits, the key of every row ("%012.0f").
std::string formatRecId(double recId);

// The statements, with the table name and values filled in.
std::string createMemoTableSql();
std::string createBookmarkTableSql();
std::string readRowsSql(std::string_view table, double recId);
std::string addMemoRowSql(double recId);
std::string storeMemoSql(double recId); // the memo text is its one bound parameter
std::string addBookmarkSql(double recId, int second);
std::string removeBookmarkSql(double recId, int second);
// Stamps the rows of the given recordings (one statement for a whole folder).
std::string stampSql(std::string_view table, const std::vector<double>& recIds, std::int32_t stamp);
std::string purgeSql(std::string_view table, std::int32_t stamp);

// Scan upkeep on an open database, each in one transaction that is rolled back on any error.
// They answer whether the change was committed; the scan goes on either way.
[[nodiscard]] bool stampRecordings(CppSQLite3DB& db, const std::vector<double>& recIds,
                                   std::int32_t stamp);
[[nodiscard]] bool purgeUnstamped(CppSQLite3DB& db, std::int32_t stamp);

} // namespace kivo::annotations
