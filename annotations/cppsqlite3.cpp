#include "annotations/cppsqlite3.h"

#include "i18n/text_codec.h"

#include <array>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace kivo::annotations {
namespace {

// Legacy statements can report a changed schema more than once; past this many fresh
// prepares the change is not settling and the failure is reported instead of looping.
constexpr int kMaxSchemaRetries = 16;

std::u16string errorText(sqlite3* db) {
    if (db == nullptr) {
        return {};
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_errmsg16(db));
    return text ? std::u16string(text) : std::u16string();
}

[[noreturn]] void throwFrom(int code, sqlite3* db) {
    throw CppSQLite3Exception(code, errorText(db));
}

std::size_t byteLength(std::u16string_view text) {
    return text.size() * sizeof(char16_t);
}

// Stops the running step once it has used up its work.
int stopRunawayStep(void* workCalls) {
    return ++*static_cast<long*>(workCalls) > kMaxProgressCallsPerStep ? 1 : 0;
}

// Limits for statements on files from outside; the viewer's statements need a fraction.
struct Limit {
    int id;
    int value;
};
constexpr Limit kLimits[] = {
    {SQLITE_LIMIT_LENGTH, kMaxValueBytes},
    {SQLITE_LIMIT_SQL_LENGTH, kMaxValueBytes}, // a stamp names every recording of a folder
    {SQLITE_LIMIT_COLUMN, 100},
    {SQLITE_LIMIT_EXPR_DEPTH, 100},
    {SQLITE_LIMIT_COMPOUND_SELECT, 10},
    {SQLITE_LIMIT_FUNCTION_ARG, 8},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 10},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
};

// SQLite's advice for database files from untrusted sources: nothing in the file's schema
// runs code of its own (triggers and views are off, schema functions untrusted), ordinary
// statements cannot corrupt the file, and no value or statement grows without bound.
void harden(sqlite3* db, long* workCalls) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    for (const Limit& limit : kLimits) {
        sqlite3_limit(db, limit.id, limit.value);
    }
    sqlite3_progress_handler(db, kProgressOpsPerCall, &stopRunawayStep, workCalls);
}

// Steps with a fresh work allowance.
int step(sqlite3_stmt* statement, long* workCalls) {
    if (workCalls != nullptr) {
        *workCalls = 0;
    }
    return sqlite3_step(statement);
}

} // namespace

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// ---- CppSQLite3Exception ----

CppSQLite3Exception::CppSQLite3Exception(int errorCode, std::u16string_view errorText)
    : code_(errorCode) {
    const std::string head =
        std::string(errorCodeAsString(errorCode)) + "[" + std::to_string(errorCode) + "]: ";
    message_ = i18n::utf8ToUtf16(head);
    message_ += errorText;
}

std::string CppSQLite3Exception::errorMessageUtf8() const {
    return i18n::utf16ToUtf8(message_);
}

std::string_view CppSQLite3Exception::errorCodeAsString(int code) {
    static constexpr std::array<std::string_view, 26> kNames = {
        "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
        "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
        "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE"};
    if (code >= 0 && code < static_cast<int>(kNames.size())) {
        return kNames[static_cast<std::size_t>(code)];
    }
    switch (code) {
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case kCppSqliteError:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

// ---- CppSQLite3Query ----

CppSQLite3Query::CppSQLite3Query(sqlite3* db, StatementPtr statement, bool eof,
                                 std::shared_ptr<long> workCalls)
    : db_(db), statement_(std::move(statement)), eof_(eof),
      columns_(sqlite3_column_count(statement_.get())), workCalls_(std::move(workCalls)) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : db_(other.db_), statement_(std::move(other.statement_)), eof_(other.eof_),
      columns_(other.columns_), workCalls_(std::move(other.workCalls_)) {}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        // The old statement is released; its last error is of no use here.
        db_ = other.db_;
        statement_ = std::move(other.statement_);
        eof_ = other.eof_;
        columns_ = other.columns_;
        workCalls_ = std::move(other.workCalls_);
    }
    return *this;
}

void CppSQLite3Query::checkStatement() const {
    if (statement_ == nullptr) {
        throw CppSQLite3Exception(kCppSqliteError, u"Null Virtual Machine pointer");
    }
}

void CppSQLite3Query::nextRow() {
    checkStatement();
    const int rc = step(statement_.get(), workCalls_.get());
    if (rc == SQLITE_DONE) {
        eof_ = true;
    } else if (rc != SQLITE_ROW) {
        throwFrom(sqlite3_finalize(statement_.release()), db_);
    }
}

std::u16string_view CppSQLite3Query::fieldValue(int index) const {
    checkStatement();
    if (index < 0 || index > columns_ - 1) {
        throw CppSQLite3Exception(kCppSqliteError, u"Invalid field index requested");
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_.get(), index));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes16(statement_.get(), index)) / 2};
}

void CppSQLite3Query::finalize() {
    if (statement_ != nullptr) {
        const int rc = sqlite3_finalize(statement_.release());
        if (rc != SQLITE_OK) {
            throwFrom(rc, db_);
        }
    }
}

// ---- CppSQLite3DB ----

CppSQLite3DB::~CppSQLite3DB() {
    if (db_ != nullptr && sqlite3_close(db_) != SQLITE_OK) {
        // Statements still alive keep the file busy; release it once they finish.
        sqlite3_close_v2(db_);
    }
}

void CppSQLite3DB::open(std::u16string_view path) {
    close();
    const std::u16string terminated(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open16(terminated.c_str(), &db);
    adopt(rc, db);
}

void CppSQLite3DB::open(std::string_view path, OpenMode mode) {
    close();
    // A relative name gets "./", so a name starting "file:" is never taken for a URI.
    const std::string name = path.starts_with('/') ? std::string(path) : "./" + std::string(path);
    const int flags =
        SQLITE_OPEN_READWRITE | (mode == OpenMode::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    adopt(rc, db);
}

void CppSQLite3DB::adopt(int openResult, sqlite3* db) {
    if (openResult != SQLITE_OK) {
        CppSQLite3Exception error(openResult, errorText(db));
        sqlite3_close(db); // a failed open still hands out a handle to release
        throw error;
    }
    db_ = db;
    harden(db_, workCalls_.get());
    setBusyTimeout(busyTimeoutMs_);
}

void CppSQLite3DB::close() {
    if (db_ == nullptr) {
        return;
    }
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) {
        throwFrom(rc, db_);
    }
    db_ = nullptr;
}

void CppSQLite3DB::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
    }
}

CppSQLite3Query CppSQLite3DB::query(std::u16string_view sql) {
    return run(sql, {});
}

CppSQLite3Query CppSQLite3DB::query(std::string_view utf8Sql,
                                    std::initializer_list<std::u16string_view> parameters) {
    return run(i18n::utf8ToUtf16(utf8Sql), parameters);
}

CppSQLite3Query CppSQLite3DB::run(std::u16string_view sql,
                                  std::initializer_list<std::u16string_view> parameters) {
    if (db_ == nullptr) {
        throw CppSQLite3Exception(kCppSqliteError, u"Database not open");
    }
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* prepared = nullptr;
        int rc = sqlite3_prepare16_v2(db_, sql.data(), static_cast<int>(byteLength(sql)), &prepared,
                                      nullptr);
        StatementPtr statement(prepared);
        if (rc != SQLITE_OK) {
            throwFrom(rc, db_);
        }
        int index = 1;
        for (const std::u16string_view value : parameters) {
            rc = sqlite3_bind_text16(statement.get(), index++, value.data(),
                                     static_cast<int>(byteLength(value)), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) {
                throwFrom(rc, db_);
            }
        }
        rc = step(statement.get(), workCalls_.get());
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
            return CppSQLite3Query(db_, std::move(statement), rc == SQLITE_DONE, workCalls_);
        }
        rc = sqlite3_finalize(statement.release());
        if (rc != SQLITE_SCHEMA || attempt >= kMaxSchemaRetries) {
            throwFrom(rc, db_);
        }
    }
}

} // namespace kivo::annotations
