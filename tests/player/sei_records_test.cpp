#include "player/sei_records.h"

#include <gtest/gtest.h>

namespace kivo::player {
namespace {

// An access unit with a parameter set and a slice, in start-code form.
const std::vector<std::uint8_t> kAccessUnit = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1e,
                                               0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00};

TEST(SeiRecords, RecordsSurviveBothNalForms) {
    const DriveRecord gps{1500, {'$', 'G', 'P', 'R', 'M', 'C', ',', '1'}};
    // Bytes that need emulation prevention inside a NAL unit.
    const DriveRecord binary{2100, {'M', 0, 0, 1, 0, 0, 0, 3, 0xFF}};
    std::vector<std::uint8_t> nals = buildRecordNal(gps);
    const auto second = buildRecordNal(binary);
    nals.insert(nals.end(), second.begin(), second.end());
    const auto au = insertBeforeFirstSlice(kAccessUnit, nals);
    // The SEI sits after the parameter set and before the slice.
    EXPECT_EQ(au[4], 0x67);
    EXPECT_EQ(au[12], 0x06);
    EXPECT_EQ(au[au.size() - 4], 0x65);

    const auto annexB = extractRecords(au, 0);
    ASSERT_EQ(annexB.size(), 2u);
    EXPECT_EQ(annexB[0].timeMs, 1500u);
    EXPECT_EQ(annexB[0].bytes, gps.bytes);
    EXPECT_EQ(annexB[1].bytes, binary.bytes);

    // The same unit as an MP4 file holds it: each NAL unit behind a four-byte length.
    std::vector<std::uint8_t> prefixed;
    for (const auto& nal : {buildRecordNal(binary)}) {
        const std::size_t size = nal.size() - 4;
        prefixed.insert(prefixed.end(), {0, 0, static_cast<std::uint8_t>(size >> 8),
                                         static_cast<std::uint8_t>(size)});
        prefixed.insert(prefixed.end(), nal.begin() + 4, nal.end());
    }
    const auto lengthForm = extractRecords(prefixed, 4);
    ASSERT_EQ(lengthForm.size(), 1u);
    EXPECT_EQ(lengthForm[0].timeMs, 2100u);
    EXPECT_EQ(lengthForm[0].bytes, binary.bytes);
}

// HEVC: two-byte NAL headers, prefix SEI (type 39), slices of types 0 to 31.
TEST(SeiRecords, HevcRecordsInBothNalForms) {
    const std::vector<std::uint8_t> accessUnit = {0, 0, 0, 1, 0x40, 0x01, 0x0c, 0x01,  // VPS
                                                  0, 0, 0, 1, 0x26, 0x01, 0xaf, 0x00}; // IDR
    const DriveRecord gps{1500, {'$', 'G', 'P', 'R', 'M', 'C', ',', '1'}};
    const auto au =
        insertBeforeFirstSlice(accessUnit, buildRecordNal(gps, VideoCodec::Hevc), VideoCodec::Hevc);
    EXPECT_EQ(au[12], 39 << 1); // after the parameter set, before the slice
    EXPECT_EQ(au[au.size() - 4], 0x26);
    const auto annexB = extractRecords(au, 0, VideoCodec::Hevc);
    ASSERT_EQ(annexB.size(), 1u);
    EXPECT_EQ(annexB[0].timeMs, 1500u);
    EXPECT_EQ(annexB[0].bytes, gps.bytes);
    // Read as H.264, the same unit holds no record (its header says type 0).
    EXPECT_TRUE(extractRecords(au, 0, VideoCodec::H264).empty());

    const auto nal = buildRecordNal(gps, VideoCodec::Hevc);
    std::vector<std::uint8_t> prefixed = {0, static_cast<std::uint8_t>(nal.size() - 4)};
    prefixed.insert(prefixed.end(), nal.begin() + 4, nal.end());
    const auto lengthForm = extractRecords(prefixed, 2, VideoCodec::Hevc);
    ASSERT_EQ(lengthForm.size(), 1u);
    EXPECT_EQ(lengthForm[0].bytes, gps.bytes);
}

TEST(SeiRecords, LengthSizeFromTheConfigurationRecord) {
    struct Case {
        std::vector<std::uint8_t> extradata;
        VideoCodec codec;
        int lengthSize;
    };
    std::vector<std::uint8_t> hvcC(23, 0);
    hvcC[0] = 1;
    hvcC[21] = 0xF0 | 1; // lengthSizeMinusOne 1
    const Case cases[] = {
        {{1, 0x64, 0, 0x1e, 0xFF}, VideoCodec::H264, 4},
        {{1, 0x64, 0, 0x1e, 0xFD}, VideoCodec::H264, 2},
        {hvcC, VideoCodec::Hevc, 2},
        {{0, 0, 0, 1, 0x67}, VideoCodec::H264, 0}, // start codes
        {{1, 0x64}, VideoCodec::H264, 0},          // too short to say
        {{}, VideoCodec::Hevc, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nalLengthSize(c.extradata, c.codec), c.lengthSize);
    }
}

TEST(SeiRecords, ForeignSeiAndDamagedUnitsAreIgnored) {
    std::vector<std::uint8_t> foreign = {0, 0, 1, 0x06, 0x05, 0x14};
    for (int i = 0; i < 20; ++i) {
        foreign.push_back(static_cast<std::uint8_t>('A' + i)); // another maker's identifier
    }
    foreign.push_back(0x80);
    EXPECT_TRUE(extractRecords(foreign, 0).empty());
    const std::vector<std::uint8_t> truncated = {0, 0, 0, 40, 0x06, 0x05};
    EXPECT_TRUE(extractRecords(truncated, 4).empty());
    EXPECT_TRUE(extractRecords({}, 0).empty());
}

TEST(SeiRecords, LongRecordsAreCutToTheBuffer) {
    DriveRecord big{0, std::vector<std::uint8_t>(4000, 'x')};
    const auto records = extractRecords(buildRecordNal(big), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes.size(), kMaxRecordBytes);
}

} // namespace
} // namespace kivo::player
