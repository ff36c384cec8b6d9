#include "catalogue/camera_schemes.h"

#include <gtest/gtest.h>

namespace kivo::catalogue {
namespace {

struct SchemeCase {
    const char* name;
    const char* scheme; // "" for the camera's own names
    Channel channel;
    RecordingKind kind; // what the name alone says
    double recId;
};

TEST(CameraSchemes, NamesOfOtherCameras) {
    const SchemeCase cases[] = {
        // The long form's reading holds (I normal, M parking); the channel letter pairs.
        {"20190101_120000_NF.mp4", "blackvue", Channel::Front, kNormal, 190101120000.0},
        {"20190101_120000_ER.mp4", "blackvue", Channel::Rear, kEvent, 190101120000.0},
        {"20190101_120000_PI.MP4", "blackvue", Channel::Interior, kParking, 190101120000.0},
        {"20190101_120000_MF.mp4", "blackvue", Channel::Front, kParking, 190101120000.0},
        {"20190101_120000_IF.mp4", "blackvue", Channel::Front, kNormal, 190101120000.0},
        {"20190101_120000_BR.mp4", "blackvue", Channel::Rear, kEvent, 190101120000.0},
        {"20190101_120000_DF.mp4", "blackvue", Channel::Front, kEvent, 190101120000.0},
        // The camera's own names, and long names that are no date or not .mp4, stay as they are.
        {"20190101_120000_N1.mp4", "", Channel::Front, kNormal, 190101120000.0},
        {"20190101_120000_AF.avi", "", Channel::Front, kNormal, 190101120000.0},
        {"20191301_120000_EF.mp4", "", Channel::Front, kEvent, 191301120000.0},
        {"130405_123456_E1.mp4", "", Channel::Front, kEvent, 130405123456.0},
        // The kind of these comes from the folder.
        {"240915_143027_001_FH.MP4", "nextbase", Channel::Front, kNormal, 240915143027.0},
        {"240915_143027_001_RL.mp4", "nextbase", Channel::Rear, kNormal, 240915143027.0},
        {"2019_0101_120000_0001F.MP4", "viofo", Channel::Front, kNormal, 190101120000.0},
        {"2019_0101_120000_0001R.MP4", "viofo", Channel::Rear, kNormal, 190101120000.0},
        {"REC_20190101_120000_F.MP4", "dated", Channel::Front, kNormal, 190101120000.0},
        {"2019_0101_120000_0001PF.MP4", "dated", Channel::Front, kNormal, 190101120000.0},
        {"cam190101_120000R.mp4", "dated", Channel::Rear, kNormal, 190101120000.0},
        {"240915_143027_001_F.MP4", "dated", Channel::Front, kNormal, 240915143027.0},
    };
    for (const SchemeCase& c : cases) {
        const auto parsed = parseRecordingName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(parsed->kind, c.kind) << c.name;
        EXPECT_EQ(parsed->recId, c.recId) << c.name;
        if (*c.scheme == '\0') {
            EXPECT_FALSE(parsed->segment) << c.name;
            continue;
        }
        ASSERT_TRUE(parsed->segment) << c.name;
        EXPECT_EQ(parsed->segment->scheme, c.scheme) << c.name;
        EXPECT_EQ(parsed->segment->channel, c.channel) << c.name;
    }
}

TEST(CameraSchemes, NamesThatAreNotRecordings) {
    for (const char* name :
         {"240915_143027_001_FH.MOV", "2019_0101_120000_0001F.gps", "2019_0101_120000_0001F.3gf",
          "20190101_120000_NF.gps", "20190101_120000_NF.3GF", "2019_1301_120000_0001F.MP4",
          "20190101_120000_X.MP4", "1220190101_120000_F.MP4", "20190101_246000_F.MP4", "F.MP4",
          ".MP4"}) {
        EXPECT_FALSE(parseRecordingName(name)) << name;
    }
}

TEST(CameraSchemes, StartTimesCountWholeDaysAndSeconds) {
    const auto first = parseRecordingName("2019_1231_235959_0001F.MP4");
    const auto next = parseRecordingName("20200101_000001_NR.mp4");
    ASSERT_TRUE(first && next);
    EXPECT_EQ(next->segment->startSeconds - first->segment->startSeconds, 2);
    EXPECT_EQ(first->baseName, "2019_1231_235959_0001F");
    EXPECT_EQ(first->extension, "MP4");
}

TEST(CameraSchemes, DisplayTextComesFromTheDateAndTime) {
    const auto parsed = parseRecordingName("2019_0405_123456_0001F.MP4");
    ASSERT_TRUE(parsed);
    RecordingEntry entry;
    entry.baseName = parsed->baseName;
    entry.recId = parsed->recId;
    entry.kind = kEvent;
    entry.scheme = parsed->segment->scheme;
    EXPECT_EQ(displayText(entry, 1), "119.04.05 - 12h34m56s");
    // The camera's own names keep their text from the base name.
    entry.scheme.clear();
    entry.baseName = "130405_123456_E1";
    EXPECT_EQ(displayText(entry, 1), "113.04.05 - 12h34m56s");
}

TEST(CameraSchemes, FolderKinds) {
    const std::pair<const char*, RecordingKind> cases[] = {
        {"Event", kEvent},         {"EVENT", kEvent},         {"RO", kEvent},
        {"evt_rec", kEvent},       {"Emergency", kEvent},     {"Protected", kEvent},
        {"Parking", kParking},     {"PARK", kParking},        {"parking_rec", kParking},
        {"event", kNormal},        {"Movie", kNormal},        {"", kNormal},
        {"card/RO/Front", kEvent}, {"Parking/Event", kEvent}, {"Event/Parking/", kParking},
        {"DCIM/Movie/F", kNormal},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(kindOfFolderPath(path), kind) << path;
    }
}

TEST(CameraSchemes, RearPaths) {
    RecordingEntry entry;
    entry.subFolder = "Front/";
    entry.baseName = "REC_20190101_120000_F";
    entry.extension = "MP4";
    EXPECT_EQ(rearRecordingPath("/card/", entry), "");
    entry.rearSubFolder = "Rear/";
    entry.rearBaseName = "REC_20190101_120001_R";
    entry.rearExtension = "MP4";
    EXPECT_EQ(rearRecordingPath("/card/", entry), "/card/Rear/REC_20190101_120001_R.MP4");
    EXPECT_EQ(rearRelativePath(entry), "Rear/REC_20190101_120001_R.MP4");
}

} // namespace
} // namespace kivo::catalogue
