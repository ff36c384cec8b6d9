#include "catalogue/recording_list.h"

#include <algorithm>

namespace kivo::catalogue {

bool RecordingListModel::setKindShown(RecordingKind kind, bool shown) {
    if (!shown && std::ranges::count(kindShown_, true) == 1 && kindShown_[kind]) {
        return false;
    }
    kindShown_[kind] = shown;
    return true;
}

const RecordingListView& RecordingListModel::build() {
    view_ = {};
    if (table_.empty()) {
        return view_;
    }
    const int count = static_cast<int>(table_.size());
    int current = -1;
    for (int step = 0; step < count; ++step) {
        const int index = ascending_ ? step : count - 1 - step;
        const RecordingEntry& entry = table_[static_cast<std::size_t>(index)];
        if (!kindShown_[entry.kind]) {
            continue;
        }
        if (index == currentEntry_) {
            current = static_cast<int>(view_.rows.size());
        }
        view_.rows.push_back({displayText(entry, languageIndex_), kRowNormal});
        view_.playOrder.push_back(index);
    }
    currentRow_ = current;
    view_.visibleList = table_.size() < kScrollListThreshold ? kShortListId : kScrollListId;
    if (view_.rows.empty()) {
        view_.rows.push_back({"", kRowEmpty});
    } else if (currentRow_ >= 0) {
        view_.rows[static_cast<std::size_t>(currentRow_)].itemData = kRowPlaying;
    }
    return view_;
}

} // namespace kivo::catalogue
