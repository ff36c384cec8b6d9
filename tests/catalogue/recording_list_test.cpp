#include "catalogue/recording_list.h"

#include <gtest/gtest.h>

namespace kivo::catalogue {
namespace {

// A table of recordings one minute apart, kinds in turn normal, event, parking.
std::vector<RecordingEntry> tableOf(int count) {
    std::vector<RecordingEntry> table;
    for (int i = 0; i < count; ++i) {
        char base[32];
        std::snprintf(base, sizeof base, "130405_12%02d00_X1", i);
        RecordingEntry entry;
        entry.baseName = base;
        entry.extension = "mp4";
        entry.recId = 130405120000.0 + i * 100;
        entry.kind = static_cast<RecordingKind>(i % kKindCount);
        table.push_back(entry);
    }
    return table;
}

TEST(RecordingList, ElevenRecordingsUseThePlainListTwelveTheScrollingOne) {
    const std::pair<int, int> cases[] = {
        {1, kShortListId}, {11, kShortListId}, {12, kScrollListId}, {40, kScrollListId}};
    for (const auto& [count, list] : cases) {
        RecordingListModel model;
        model.setTable(tableOf(count));
        EXPECT_EQ(model.build().visibleList, list) << count;
    }
    // The whole table decides, not the rows the kind filter leaves.
    RecordingListModel model;
    model.setTable(tableOf(12));
    ASSERT_TRUE(model.setKindShown(kNormal, false));
    ASSERT_TRUE(model.setKindShown(kEvent, false));
    EXPECT_EQ(model.build().rows.size(), 4u);
    EXPECT_EQ(model.view().visibleList, kScrollListId);
}

TEST(RecordingList, RowsFollowKindsOrderAndThePlayingEntry) {
    RecordingListModel model;
    model.setTable(tableOf(6));
    model.setLanguage(1);
    ASSERT_TRUE(model.setKindShown(kEvent, false));
    model.setAscending(false);
    model.setCurrentEntry(3);
    const RecordingListView& view = model.build();
    EXPECT_EQ(view.playOrder, (std::vector<int>{5, 3, 2, 0}));
    EXPECT_EQ(model.currentRow(), 1);
    EXPECT_EQ(view.rows[1].itemData, kRowPlaying);
    EXPECT_EQ(view.rows[0].itemData, kRowNormal);
    EXPECT_EQ(view.rows[0].text, "213.04.05 - 12h05m00s");
}

TEST(RecordingList, PlayingEntryFilteredOutLeavesNoCurrentRow) {
    RecordingListModel model;
    model.setTable(tableOf(6));
    model.setCurrentEntry(1); // an event recording
    model.setCurrentRow(4);
    ASSERT_TRUE(model.setKindShown(kEvent, false));
    model.build();
    EXPECT_EQ(model.currentRow(), -1);
}

TEST(RecordingList, HidingTheLastShownKindIsRefused) {
    RecordingListModel model;
    ASSERT_TRUE(model.setKindShown(kNormal, false));
    ASSERT_TRUE(model.setKindShown(kEvent, false));
    EXPECT_FALSE(model.setKindShown(kParking, false));
    EXPECT_TRUE(model.kindShown(kParking));
    EXPECT_TRUE(model.setKindShown(kNormal, true));
    EXPECT_TRUE(model.setKindShown(kParking, false));
}

TEST(RecordingList, NoListedKindGivesOneEmptyRow) {
    RecordingListModel model;
    model.setTable(tableOf(2)); // a normal and an event recording
    ASSERT_TRUE(model.setKindShown(kNormal, false));
    ASSERT_TRUE(model.setKindShown(kEvent, false));
    const RecordingListView& view = model.build();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].itemData, kRowEmpty);
    EXPECT_EQ(view.rows[0].text, "");
    EXPECT_TRUE(view.playOrder.empty());
}

TEST(RecordingList, EmptyTableHidesBothListsAndKeepsTheRow) {
    RecordingListModel model;
    model.setCurrentRow(3);
    const RecordingListView& view = model.build();
    EXPECT_EQ(view.visibleList, 0);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(model.currentRow(), 3);
}

} // namespace
} // namespace kivo::catalogue
