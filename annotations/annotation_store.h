#pragma once

#include "annotations/cppsqlite3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::annotations {

// Width of the position slider in pixels: bookmarks and ticks are laid out across it.
inline constexpr int kPositionSliderWidthPx = 720;
// A recording without a known length gets its bookmarks in percent.
inline constexpr int kPercentSlots = 100;
// The longest recording the tables are laid out for. A length beyond it (a damaged file, a
// mistyped argument) counts as unknown rather than sizing the tables.
inline constexpr int kMaxDurationSeconds = 24 * 60 * 60;

// The memo and bookmarks of the open recording, kept in the "info" database of its folder.
// The connection stays open from load until the next load or close.
class AnnotationStore {
public:
    struct LoadResult {
        bool ok = true;        // false: memo and bookmarks are unavailable for this recording
        bool repaired = false; // a damaged file was moved to "info.bak" and started afresh
        std::string error;     // why, when not ok
    };

    // Loads the memo and bookmarks of a recording. folder ends in "/"; durationSeconds is the
    // whole seconds of the recording (0 or less, or above kMaxDurationSeconds: unknown,
    // bookmarks in percent). An "info" that is not the viewer's own database is kept as
    // "info.bak", untouched, and a fresh one takes its place.
    [[nodiscard]] LoadResult load(std::string_view folder, double recId, int durationSeconds);
    void close();

    [[nodiscard]] bool addBookmark(int second);
    [[nodiscard]] bool removeBookmark(int second);
    // Stores the memo text unchanged; the display memo changes only when the store succeeded.
    [[nodiscard]] bool storeMemo(std::string_view memo);

    const std::string& memo() const { return memo_; }
    // False when reading the bookmarks failed: the recording then shows no bookmark markers.
    bool hasBookmarkFlags() const { return hasFlags_; }
    const std::vector<std::uint8_t>& bookmarkFlags() const { return bookmarkFlags_; }
    bool isBookmarked(int second) const;
    const std::vector<int>& sliderTicks() const { return sliderTicks_; }
    float pixelsPerSecond() const { return pixelsPerSecond_; }
    int durationSeconds() const { return durationSeconds_; }
    // The reason of the last failed operation.
    const std::string& lastError() const { return lastError_; }

private:
    void openChecked(const std::string& path, LoadResult& result);
    void readMemo();
    void repair(const std::string& path);
    LoadResult failed(LoadResult result, const CppSQLite3Exception& error);
    void layOutSeconds(int durationSeconds);
    void readBookmarks();
    bool flagInRange(int second) const;
    bool setBookmark(int second, bool on);
    bool run(const std::string& sql, std::initializer_list<std::u16string_view> parameters = {});

    CppSQLite3DB& connection();

    std::optional<CppSQLite3DB> db_;
    double recId_ = 0;
    std::string folder_;
    std::string memo_;
    std::vector<std::uint8_t> bookmarkFlags_;
    bool hasFlags_ = false;
    std::vector<int> sliderTicks_;
    float pixelsPerSecond_ = 0.0f;
    int durationSeconds_ = 0;
    std::string lastError_;
};

} // namespace kivo::annotations
