#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kivo::annotations {

// The wrapper's own failures, beside SQLite's result codes.
inline constexpr int kCppSqliteError = 1000;
// How long a connection waits for another connection's lock before failing.
inline constexpr int kDefaultBusyTimeoutMs = 60000;

// Every database failure: an SQLite result code (or kCppSqliteError) and a message formatted
// "<code name>[<code>]: <text>".
class CppSQLite3Exception {
public:
    CppSQLite3Exception(int errorCode, std::u16string_view errorText);
    virtual ~CppSQLite3Exception() = default;
    CppSQLite3Exception(const CppSQLite3Exception&) = default;
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = default;

    int errorCode() const { return code_; }
    const std::u16string& errorMessage() const { return message_; }
    std::string errorMessageUtf8() const;

    // "SQLITE_OK" ... "SQLITE_DONE", "CPPSQLITE_ERROR", or "UNKNOWN_ERROR" for any other code.
    static std::string_view errorCodeAsString(int code);

private:
    int code_;
    std::u16string message_;
};

// One prepared statement, positioned on its first result row. Moving hands the statement over,
// so exactly one query finalizes it.
class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof);
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    virtual ~CppSQLite3Query();

    bool eof() const { return eof_; }
    int numFields() const { return columns_; }
    void nextRow();
    // Text of a column in the current row; valid until the next step or finalize.
    std::u16string_view fieldValue(int index) const;
    void finalize();

private:
    void checkStatement() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool eof_ = true;
    int columns_ = 0;
    bool ownsStatement_ = false;
};

// One connection. Every statement, "begin" and "commit" included, runs through query().
class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens (and creates when missing) a database file.
    void open(std::u16string_view path);
    void open(std::string_view utf8Path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    void setBusyTimeout(int milliseconds);

    // Prepares and steps once. Values that come from outside travel as bound parameters
    // ("?" in the text), never spliced into the SQL.
    CppSQLite3Query query(std::u16string_view sql);
    CppSQLite3Query query(std::string_view utf8Sql,
                          std::initializer_list<std::u16string_view> parameters = {});

private:
    CppSQLite3Query run(std::u16string_view sql,
                        std::initializer_list<std::u16string_view> parameters);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
};

} // namespace kivo::annotations
