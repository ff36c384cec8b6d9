#include "annotations/annotation_store.h"

#include "annotations/annotation_sql.h"
#include "i18n/number_text.h"
#include "i18n/text_codec.h"

#include <cmath>
#include <filesystem>

namespace kivo::annotations {
namespace {

// SQLite's result for a file that is not a database.
constexpr int kNotADatabase = 26;

} // namespace

AnnotationStore::LoadResult AnnotationStore::load(std::string_view folder, double recId,
                                                  int durationSeconds) {
    LoadResult result;
    recId_ = recId;
    folder_ = folder;
    memo_.clear();
    close();
    const std::string path = folder_ + std::string(kInfoFileName);
    try {
        openChecked(path, result);
    } catch (const CppSQLite3Exception& error) {
        return failed(result, error); // the open's own reason, not a later "not open"
    }
    try {
        readMemo();
    } catch (const CppSQLite3Exception&) {
        // A missing table is the usual reason on a folder's first visit.
        try {
            connection().query(createBookmarkTableSql());
            connection().query(createMemoTableSql());
            connection().query(addMemoRowSql(recId_));
        } catch (const CppSQLite3Exception& second) {
            result.ok = false;
            result.error = second.errorMessageUtf8();
            lastError_ = result.error;
        }
    }
    layOutSeconds(durationSeconds);
    readBookmarks();
    return result;
}

// Opens the folder's database; one that is not the viewer's own is set aside before any
// statement of the viewer runs on it.
void AnnotationStore::openChecked(const std::string& path, LoadResult& result) {
    connection().open(path);
    if (classifyInfo(connection()) == InfoKind::Foreign) {
        repair(path);
        result.repaired = true;
    }
}

void AnnotationStore::readMemo() {
    CppSQLite3Query q = connection().query(readMemoSql(recId_));
    if (!q.eof()) {
        memo_ = i18n::utf16ToUtf8(q.fieldValue(1));
        return;
    }
    q.finalize();
    connection().query(addMemoRowSql(recId_));
}

// The damaged or foreign file is kept as "info.bak" for the user, byte for byte; a fresh
// database takes its place.
void AnnotationStore::repair(const std::string& path) {
    namespace fs = std::filesystem;
    close();
    std::error_code ec;
    fs::copy_file(path, folder_ + std::string(kInfoBackupName),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
        // Deleting the only copy of the user's memos would lose them: stop here.
        throw CppSQLite3Exception(
            kNotADatabase, i18n::utf8ToUtf16("cannot keep the damaged file: " + ec.message()));
    }
    fs::remove(path, ec);
    connection().open(path);
}

AnnotationStore::LoadResult AnnotationStore::failed(LoadResult result,
                                                    const CppSQLite3Exception& error) {
    close();
    result.ok = false;
    result.error = error.errorMessageUtf8();
    lastError_ = result.error;
    bookmarkFlags_.clear();
    sliderTicks_.clear();
    hasFlags_ = false;
    return result;
}

void AnnotationStore::close() {
    if (!db_) {
        return;
    }
    try {
        db_->close();
    } catch (const CppSQLite3Exception& error) {
        // The next recording must still open: the old connection is let go by its destructor.
        lastError_ = error.errorMessageUtf8();
    }
    db_.reset();
}

void AnnotationStore::layOutSeconds(int durationSeconds) {
    const bool known = durationSeconds > 0 && durationSeconds <= kMaxDurationSeconds;
    const int slots = known ? durationSeconds : kPercentSlots;
    durationSeconds_ = known ? durationSeconds : 0;
    pixelsPerSecond_ = static_cast<float>(kPositionSliderWidthPx) / static_cast<float>(slots);
    bookmarkFlags_.assign(static_cast<std::size_t>(slots), 0);
    sliderTicks_.resize(static_cast<std::size_t>(slots) + 1);
    for (int i = 0; i < slots; ++i) {
        sliderTicks_[static_cast<std::size_t>(i)] =
            static_cast<int>(std::trunc(static_cast<float>(i) * pixelsPerSecond_));
    }
    sliderTicks_[static_cast<std::size_t>(slots)] = kPositionSliderWidthPx;
    hasFlags_ = true;
}

void AnnotationStore::readBookmarks() {
    try {
        const int slots = static_cast<int>(bookmarkFlags_.size());
        for (CppSQLite3Query q = connection().query(readBookmarksSql(recId_, slots)); !q.eof();
             q.nextRow()) {
            const int second = i18n::leadingInt(q.fieldValue(1));
            if (flagInRange(second)) {
                bookmarkFlags_[static_cast<std::size_t>(second)] = 1;
            }
        }
    } catch (const CppSQLite3Exception& error) {
        lastError_ = error.errorMessageUtf8();
        bookmarkFlags_.clear();
        hasFlags_ = false;
    }
}

bool AnnotationStore::flagInRange(int second) const {
    return hasFlags_ && second >= 0 && second < static_cast<int>(bookmarkFlags_.size());
}

bool AnnotationStore::isBookmarked(int second) const {
    return flagInRange(second) && bookmarkFlags_[static_cast<std::size_t>(second)] != 0;
}

CppSQLite3DB& AnnotationStore::connection() {
    if (!db_) {
        db_.emplace();
    }
    return *db_;
}

bool AnnotationStore::run(const std::string& sql,
                          std::initializer_list<std::u16string_view> parameters) {
    try {
        connection().query(sql, parameters);
        return true;
    } catch (const CppSQLite3Exception& error) {
        lastError_ = error.errorMessageUtf8();
        return false;
    }
}

bool AnnotationStore::addBookmark(int second) {
    return setBookmark(second, true);
}

bool AnnotationStore::removeBookmark(int second) {
    return setBookmark(second, false);
}

// The flag of a second changes only once its row was written.
bool AnnotationStore::setBookmark(int second, bool on) {
    if (!flagInRange(second)) {
        lastError_ = "second " + std::to_string(second) + " lies outside the recording";
        return false;
    }
    if (!run(on ? addBookmarkSql(recId_, second) : removeBookmarkSql(recId_, second))) {
        return false;
    }
    bookmarkFlags_[static_cast<std::size_t>(second)] = on ? 1 : 0;
    return true;
}

bool AnnotationStore::storeMemo(std::string_view memo) {
    if (!run(storeMemoSql(recId_), {i18n::utf8ToUtf16(memo)})) {
        return false;
    }
    memo_ = memo;
    return true;
}

} // namespace kivo::annotations
