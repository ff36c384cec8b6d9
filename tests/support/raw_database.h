#pragma once

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace kivo::test {

// Makes a database file with plain SQLite, none of the viewer's guards: the way anyone who
// hands over a card could have made its "info".
inline void makeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error(message);
    }
}

// The viewer's two tables, as the viewer creates them.
inline constexpr const char* kViewerTablesSql =
    "CREATE TABLE drivlog_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, "
    "ReadId VARCHAR(12) );"
    "CREATE TABLE drivlog_tbl_rec_memo ( RecId VARCHAR(14), RecMemo VARCHAR(300), "
    "ReadId VARCHAR(12) );";

} // namespace kivo::test
