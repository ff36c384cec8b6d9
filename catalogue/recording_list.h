#pragma once

#include "catalogue/recording_name.h"

#include <array>
#include <string>
#include <vector>

namespace kivo::catalogue {

// The two list boxes of the list window: the plain one, and the one with a scroll bar that
// takes over once the folder holds this many recordings.
inline constexpr int kShortListId = 1031;
inline constexpr int kScrollListId = 1033;
inline constexpr std::size_t kScrollListThreshold = 12;

// Item data of a row: how the list draws it.
inline constexpr int kRowPlaying = 1;
inline constexpr int kRowNormal = 0;
inline constexpr int kRowEmpty = -1; // the single empty row when every kind is hidden

struct ListRow {
    std::string text; // display text, kind digit first
    int itemData = kRowNormal;
};

// What the list window shows after a build.
struct RecordingListView {
    int visibleList = 0; // kShortListId, kScrollListId, or 0 while both stay hidden
    std::vector<ListRow> rows;
    std::vector<int> playOrder; // per visible row: its index in the recording table
};

// The recording table of the loaded folder and the switches that turn it into list rows:
// which kinds are shown, the order, and the playing recording.
class RecordingListModel {
public:
    void setTable(std::vector<RecordingEntry> table) { table_ = std::move(table); }
    const std::vector<RecordingEntry>& table() const { return table_; }

    // Hiding the last shown kind is refused (answers false) so the list never goes blank
    // by accident.
    bool setKindShown(RecordingKind kind, bool shown);
    bool kindShown(RecordingKind kind) const { return kindShown_[kind]; }
    void setAscending(bool ascending) { ascending_ = ascending; }
    bool ascending() const { return ascending_; }

    void setLanguage(int languageIndex) { languageIndex_ = languageIndex; }
    void setCurrentEntry(int entry) { currentEntry_ = entry; }
    int currentEntry() const { return currentEntry_; }
    void setCurrentRow(int row) { currentRow_ = row; }
    int currentRow() const { return currentRow_; }

    // Rebuilds the rows from the table and the switches; sets the current row to the row of
    // the current entry, or -1. An empty table leaves both lists hidden and the row as it was.
    const RecordingListView& build();
    const RecordingListView& view() const { return view_; }

private:
    std::vector<RecordingEntry> table_;
    std::array<bool, kKindCount> kindShown_ = {true, true, true};
    bool ascending_ = true;
    int languageIndex_ = 1;
    int currentEntry_ = -1;
    int currentRow_ = -1;
    RecordingListView view_;
};

} // namespace kivo::catalogue
