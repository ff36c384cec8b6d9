// Cards of other cameras, one per naming scheme, each with a name of the camera's own beside them.
// The files are empty: the scan reads names only.
#include "annotations/annotation_store.h"
#include "catalogue/folder_scan.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kivo::catalogue {
namespace {

// "kind path", then " + rear" for a pair and " [scheme]" for another camera's names.
std::string describe(const RecordingEntry& entry) {
    std::string text = std::to_string(static_cast<int>(entry.kind)) + " " + entry.subFolder +
                       entry.baseName + "." + entry.extension;
    if (entry.hasRear()) {
        text += " + " + rearRelativePath(entry);
    }
    if (!entry.scheme.empty()) {
        text += " [" + entry.scheme + "]";
    }
    return text;
}

struct Card {
    const char* scheme;
    std::vector<std::string> files;
    std::vector<std::string> entries; // any order: equal times keep the order found on disk
};

const Card kCards[] = {
    {"blackvue",
     {"190101_115900_E1.mp4", "Record/20190101_120000_NF.mp4", "Record/20190101_120001_NR.mp4",
      "Record/20190101_120000_NF.gps", "Record/20190101_120000_NF.3gf",
      "Record/20190101_120100_EF.mp4", "Record/20190101_120100_ER.mp4",
      "Record/20190101_120100_NF.mp4", "Record/20190101_120200_PF.mp4",
      "Record/20190101_120300_NR.mp4", "Record/20190101_120400_NF.mp4",
      "Record/20190101_120400_NI.mp4", "Record/20190101_120500_NF.mp4",
      "Record/20190101_120500_NR.mp4", "Record/20190101_120500_NI.mp4",
      "Record/20190101_120600_BF.mp4", "Record/20190101_120601_BR.mp4",
      "Record/20190101_120700_NF.mp4", "Record/20190101_120703_NR.mp4"},
     {"1 190101_115900_E1.mp4",
      "0 Record/20190101_120000_NF.mp4 + Record/20190101_120001_NR.mp4 [blackvue]",
      "1 Record/20190101_120100_EF.mp4 + Record/20190101_120100_ER.mp4 [blackvue]",
      "0 Record/20190101_120100_NF.mp4 [blackvue]", // another mode: not the event's rear
      "2 Record/20190101_120200_PF.mp4 [blackvue]", "0 Record/20190101_120300_NR.mp4 [blackvue]",
      "0 Record/20190101_120400_NF.mp4 + Record/20190101_120400_NI.mp4 [blackvue]",
      "0 Record/20190101_120500_NF.mp4 + Record/20190101_120500_NR.mp4 [blackvue]",
      "0 Record/20190101_120500_NI.mp4 [blackvue]",
      "1 Record/20190101_120600_BF.mp4 + Record/20190101_120601_BR.mp4 [blackvue]",
      "0 Record/20190101_120700_NF.mp4 [blackvue]", "0 Record/20190101_120703_NR.mp4 [blackvue]"}},
    {"nextbase",
     {"130405_123456_E1.mp4", "DCIM/Video/240915_143027_001_FH.MP4",
      "DCIM/Video/240915_143028_001_RH.MP4", "DCIM/Protected/240915_143127_002_FH.MP4",
      "DCIM/Protected/240915_143127_002_RH.MP4", "DCIM/Parking/240915_143227_003_FH.MP4",
      "DCIM/Video/240915_143327_004_RH.MP4", "DCIM/Video/240915_143427_005_FH.MP4",
      "DCIM/Protected/240915_143427_005_RH.MP4"},
     {"1 130405_123456_E1.mp4",
      "0 DCIM/Video/240915_143027_001_FH.MP4 + DCIM/Video/240915_143028_001_RH.MP4 [nextbase]",
      "1 DCIM/Protected/240915_143127_002_FH.MP4 + DCIM/Protected/240915_143127_002_RH.MP4 "
      "[nextbase]",
      "2 DCIM/Parking/240915_143227_003_FH.MP4 [nextbase]",
      "0 DCIM/Video/240915_143327_004_RH.MP4 [nextbase]",
      // Sibling folders of other kinds do not pair.
      "0 DCIM/Video/240915_143427_005_FH.MP4 [nextbase]",
      "1 DCIM/Protected/240915_143427_005_RH.MP4 [nextbase]"}},
    {"viofo",
     {"20130405_123456_E1.mp4", "DCIM/Movie/2019_0101_120000_0001F.MP4",
      "DCIM/Movie/2019_0101_120001_0002R.MP4", "DCIM/Movie/RO/2019_0101_120100_0003F.MP4",
      "DCIM/Movie/RO/2019_0101_120100_0003R.MP4", "DCIM/Movie/Parking/2019_0101_120200_0004F.MP4",
      "DCIM/Movie/Parking/2019_0101_120200_0004R.MP4", "DCIM/Movie/2019_0101_120300_0005R.MP4",
      "DCIM/Movie/2019_0101_120400_0006F.MP4", "DCIM/Movie/REC_20190101_120400_R.MP4"},
     {"1 20130405_123456_E1.mp4",
      "0 DCIM/Movie/2019_0101_120000_0001F.MP4 + DCIM/Movie/2019_0101_120001_0002R.MP4 [viofo]",
      "1 DCIM/Movie/RO/2019_0101_120100_0003F.MP4 + DCIM/Movie/RO/2019_0101_120100_0003R.MP4 "
      "[viofo]",
      "2 DCIM/Movie/Parking/2019_0101_120200_0004F.MP4 + "
      "DCIM/Movie/Parking/2019_0101_120200_0004R.MP4 [viofo]",
      "0 DCIM/Movie/2019_0101_120300_0005R.MP4 [viofo]",
      "0 DCIM/Movie/2019_0101_120400_0006F.MP4 [viofo]",
      "0 DCIM/Movie/REC_20190101_120400_R.MP4 [dated]"}}, // another scheme: no pair
    {"dated",
     {"H130405_123456_N.mp4", "Front/REC_20190101_120000_F.MP4", "Rear/REC_20190101_120001_R.MP4",
      "EVENT/F/REC_20190101_120100_F.MP4", "EVENT/R/REC_20190101_120100_R.MP4",
      "PARK/REC_20190101_120200_F.MP4", "Front/REC_20190101_120300_F.MP4",
      "Rear/REC_20190101_120303_R.MP4", "REC_20190101_120400_F.MP4",
      "Rear/REC_20190101_120400_R.MP4"},
     {"0 H130405_123456_N.mp4",
      "0 Front/REC_20190101_120000_F.MP4 + Rear/REC_20190101_120001_R.MP4 [dated]",
      "1 EVENT/F/REC_20190101_120100_F.MP4 + EVENT/R/REC_20190101_120100_R.MP4 [dated]",
      "2 PARK/REC_20190101_120200_F.MP4 [dated]",
      // Three seconds apart: two recordings.
      "0 Front/REC_20190101_120300_F.MP4 [dated]", "0 Rear/REC_20190101_120303_R.MP4 [dated]",
      // The recording folder has no siblings.
      "0 REC_20190101_120400_F.MP4 [dated]", "0 Rear/REC_20190101_120400_R.MP4 [dated]"}},
};

class CameraCard : public ::testing::TestWithParam<Card> {
protected:
    std::vector<RecordingEntry> scan(std::int32_t stamp) {
        return FolderScan(folder.path()).run(stamp);
    }
    test::TempFolder folder;
};

TEST_P(CameraCard, ListKindsAndPairs) {
    for (const std::string& file : GetParam().files) {
        folder.touch(file);
    }
    const auto table = scan(100);
    std::vector<std::string> listed;
    for (const RecordingEntry& entry : table) {
        listed.push_back(describe(entry));
    }
    std::vector<std::string> expected = GetParam().entries;
    std::ranges::sort(listed);
    std::ranges::sort(expected);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(std::ranges::is_sorted(table, {}, &RecordingEntry::recId));
}

INSTANTIATE_TEST_SUITE_P(Schemes, CameraCard, ::testing::ValuesIn(kCards),
                         [](const auto& param) { return std::string(param.param.scheme); });

TEST(CameraCardPairs, TakeTheFrontsTimeAndText) {
    test::TempFolder folder;
    folder.touch("Front/REC_20190101_120000_F.MP4");
    folder.touch("Rear/REC_20190101_120001_R.MP4");
    const auto table = FolderScan(folder.path()).run(100);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].recId, 190101120000.0);
    EXPECT_EQ(displayText(table[0], 1), "019.01.01 - 12h00m00s");
    EXPECT_EQ(rearRecordingPath(folder.path(), table[0]),
              folder.path() + "Rear/REC_20190101_120001_R.MP4");
}

TEST(CameraCardPairs, TheScanReadsNamesOnly) {
    test::TempFolder folder;
    for (const char* name : {"RO/2019_0101_120000_0001F.MP4", "RO/2019_0101_120001_0001R.MP4"}) {
        ::chmod(folder.touch(name).c_str(), 0); // no one may open them
    }
    const std::string top = folder.path();
    const auto result = test::runUnprivileged(top, [&] {
        const auto table = FolderScan(top).run(100);
        return table.size() == 1 && table[0].hasRear() && table[0].kind == kEvent ? 1 : 0;
    });
    if (!result) {
        GTEST_SKIP() << "running as root and no unprivileged user to lock the files";
    }
    EXPECT_EQ(*result, 1);
}

TEST(CameraCardPairs, TheRecordingFolderNamesTheKindToo) {
    test::TempFolder folder;
    const std::string ro = folder.makeFolder("RO") + "/";
    folder.touch("RO/2019_0101_120000_0001F.MP4");
    const auto table = FolderScan(ro).run(100);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].kind, kEvent);
}

// Opens a recording as the viewer does: memo and bookmarks in its folder, keyed by its RecId.
annotations::AnnotationStore& openIn(annotations::AnnotationStore& store, const std::string& card,
                                     const RecordingEntry& entry) {
    EXPECT_TRUE(store.load(card + entry.subFolder, entry.recId, 60).ok);
    return store;
}

TEST(CameraCardPairs, MemoAndBookmarksOfAPairSurviveRescans) {
    test::TempFolder folder;
    folder.touch("DCIM/Movie/2019_0101_120000_0001F.MP4");
    folder.touch("DCIM/Movie/2019_0101_120001_0002R.MP4");
    folder.touch("DCIM/Movie/2019_0101_120300_0005R.MP4");
    auto table = FolderScan(folder.path()).run(100);
    ASSERT_EQ(table.size(), 2u);
    {
        annotations::AnnotationStore store;
        ASSERT_TRUE(openIn(store, folder.path(), table[0]).storeMemo("both cameras"));
        ASSERT_TRUE(store.addBookmark(5));
        ASSERT_TRUE(openIn(store, folder.path(), table[1]).storeMemo("rear alone"));
    }
    for (const std::int32_t stamp : {200, 300}) {
        table = FolderScan(folder.path()).run(stamp);
        ASSERT_EQ(table.size(), 2u);
        annotations::AnnotationStore store;
        EXPECT_EQ(openIn(store, folder.path(), table[0]).memo(), "both cameras");
        EXPECT_TRUE(store.isBookmarked(5));
        EXPECT_EQ(openIn(store, folder.path(), table[1]).memo(), "rear alone");
    }
    // Without its rear the front is the same recording.
    std::filesystem::remove(folder.path() + "DCIM/Movie/2019_0101_120001_0002R.MP4");
    table = FolderScan(folder.path()).run(400);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_FALSE(table[0].hasRear());
    annotations::AnnotationStore store;
    EXPECT_EQ(openIn(store, folder.path(), table[0]).memo(), "both cameras");
    EXPECT_TRUE(store.isBookmarked(5));
}

} // namespace
} // namespace kivo::catalogue
