#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kivo::annotations {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// How much one step of a statement may do before it is stopped (SQLITE_INTERRUPT), counted in
// progress calls of kProgressOpsPerCall virtual machine operations: two million operations,
// a fraction of a second even for heavy ones. An "info" file comes with a card, so its
// contents choose how long a statement would run; the viewer's own statements on tables of
// thousands of rows stay far below this. Counting work rather than time lets a statement wait
// out another connection's lock (the busy timeout) without being stopped for it.
inline constexpr int kProgressOpsPerCall = 1000;
inline constexpr long kMaxProgressCallsPerStep = 2000;
// The longest text or blob a statement may make or read: far above a 300-byte memo, far below
// what would stall the viewer.
inline constexpr int kMaxValueBytes = 1000000;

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
    // workCalls is the connection's count of progress calls, set back to 0 before each step;
    // shared, so a query that outlives its connection object still steps safely.
    CppSQLite3Query(sqlite3* db, StatementPtr statement, bool eof, std::shared_ptr<long> workCalls);
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    virtual ~CppSQLite3Query() = default; // releases the statement, reporting nothing

    bool eof() const { return eof_; }
    int numFields() const { return columns_; }
    void nextRow();
    // Text of a column in the current row; valid until the next step or finalize.
    std::u16string_view fieldValue(int index) const;
    void finalize();

private:
    void checkStatement() const;

    sqlite3* db_ = nullptr;
    StatementPtr statement_;
    bool eof_ = true;
    int columns_ = 0;
    std::shared_ptr<long> workCalls_;
};

// Whether opening may create the file.
enum class OpenMode {
    CreateIfMissing, // the viewer's own load: a folder's first visit makes its database
    ExistingOnly,    // upkeep only ever looks at files that are already there
};

// One connection. Every statement, "begin" and "commit" included, runs through query().
class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens (and creates when missing) a database file. Every connection is opened for files
    // from outside: defensive mode, an untrusted schema, no triggers or views, tight limits
    // and a bound on the work of each statement step.
    void open(std::u16string_view path);
    // The path as the file system's bytes, handed to SQLite unchanged (not through UTF-16,
    // which cannot carry a name that is not UTF-8).
    void open(std::string_view path, OpenMode mode = OpenMode::CreateIfMissing);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    void setBusyTimeout(int milliseconds);

    // Prepares and steps once. Values that come from outside travel as bound parameters
    // ("?" in the text), never spliced into the SQL.
    CppSQLite3Query query(std::u16string_view sql);
    CppSQLite3Query query(std::string_view utf8Sql,
                          std::initializer_list<std::u16string_view> parameters = {});

private:
    void adopt(int openResult, sqlite3* db);
    CppSQLite3Query run(std::u16string_view sql,
                        std::initializer_list<std::u16string_view> parameters);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    // Progress calls of the step that runs now.
    std::shared_ptr<long> workCalls_ = std::make_shared<long>(0);
};

} // namespace kivo::annotations
