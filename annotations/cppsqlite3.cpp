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

} // namespace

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

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof)
    : db_(db), statement_(statement), eof_(eof), columns_(sqlite3_column_count(statement)),
      ownsStatement_(true) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)), eof_(other.eof_),
      columns_(other.columns_), ownsStatement_(other.ownsStatement_) {}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        try {
            finalize();
        } catch (const CppSQLite3Exception&) {
            // The old statement is gone either way; its last error is of no use here.
        }
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
        eof_ = other.eof_;
        columns_ = other.columns_;
        ownsStatement_ = other.ownsStatement_;
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
    try {
        finalize();
    } catch (const CppSQLite3Exception&) {
        // A destructor cannot report; the statement is released regardless.
    }
}

void CppSQLite3Query::checkStatement() const {
    if (statement_ == nullptr) {
        throw CppSQLite3Exception(kCppSqliteError, u"Null Virtual Machine pointer");
    }
}

void CppSQLite3Query::nextRow() {
    checkStatement();
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) {
        eof_ = true;
    } else if (rc != SQLITE_ROW) {
        const int finalizeRc = sqlite3_finalize(std::exchange(statement_, nullptr));
        throwFrom(finalizeRc, db_);
    }
}

std::u16string_view CppSQLite3Query::fieldValue(int index) const {
    checkStatement();
    if (index < 0 || index > columns_ - 1) {
        throw CppSQLite3Exception(kCppSqliteError, u"Invalid field index requested");
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, index));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes16(statement_, index)) / 2};
}

void CppSQLite3Query::finalize() {
    if (statement_ != nullptr && ownsStatement_) {
        const int rc = sqlite3_finalize(std::exchange(statement_, nullptr));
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
    if (rc != SQLITE_OK) {
        CppSQLite3Exception error(rc, errorText(db));
        sqlite3_close(db); // a failed open still hands out a handle to release
        throw error;
    }
    db_ = db;
    setBusyTimeout(busyTimeoutMs_);
}

void CppSQLite3DB::open(std::string_view utf8Path) {
    open(i18n::utf8ToUtf16(utf8Path));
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
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare16_v2(db_, sql.data(), static_cast<int>(byteLength(sql)),
                                      &statement, nullptr);
        if (rc != SQLITE_OK) {
            throwFrom(rc, db_);
        }
        int index = 1;
        for (const std::u16string_view value : parameters) {
            rc = sqlite3_bind_text16(statement, index++, value.data(),
                                     static_cast<int>(byteLength(value)), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(statement);
                throwFrom(rc, db_);
            }
        }
        rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
            return CppSQLite3Query(db_, statement, rc == SQLITE_DONE);
        }
        rc = sqlite3_finalize(statement);
        if (rc != SQLITE_SCHEMA || attempt >= kMaxSchemaRetries) {
            throwFrom(rc, db_);
        }
    }
}

} // namespace kivo::annotations
