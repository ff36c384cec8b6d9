#include "player/mp4_records.h"
#include "tools/samplegen/layout_writer.h"

#include <gtest/gtest.h>
#include <string_view>

namespace kivo::player {
namespace {

using samplegen::Bytes;

Bytes lengthPrefixed(const Bytes& nal) {
    Bytes out;
    samplegen::putBe32(out, static_cast<std::uint32_t>(nal.size()));
    out.insert(out.end(), nal.begin(), nal.end());
    return out;
}

// A picture in MP4 form: delimiter, parameter set, the records' SEI units, a slice.
Bytes picture(const std::vector<DriveRecord>& records, std::size_t sliceBytes,
              VideoCodec codec = VideoCodec::H264) {
    const bool hevc = codec == VideoCodec::Hevc;
    Bytes out = lengthPrefixed(hevc ? Bytes{0x46, 0x01, 0x50} : Bytes{0x09, 0xF0});
    const Bytes ps =
        lengthPrefixed(hevc ? Bytes{0x40, 0x01, 0x0C, 0xAB} : Bytes{0x67, 0x42, 0x00, 0x1e, 0xAB});
    out.insert(out.end(), ps.begin(), ps.end());
    for (const DriveRecord& r : records) {
        const Bytes annexB = buildRecordNal(r, codec);
        const Bytes nal = lengthPrefixed(Bytes(annexB.begin() + 4, annexB.end()));
        out.insert(out.end(), nal.begin(), nal.end());
    }
    // Slice data that would read as SEI if walked into.
    Bytes slice(sliceBytes, hevc ? 0x4E : 0x06);
    slice[0] = hevc ? 0x02 : 0x65;
    slice[1] = hevc ? 0x01 : slice[1];
    const Bytes s = lengthPrefixed(slice);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes visualEntry(const char* format) {
    const bool hevc = std::string_view(format) == "hvc1";
    Bytes entry(78, 0);
    entry[7] = 1;
    Bytes config(23, 0);
    config[0] = 1;
    config[hevc ? 21 : 4] = 0xFF; // four-byte NAL lengths
    const Bytes child = samplegen::box(hevc ? "hvcC" : "avcC", config);
    entry.insert(entry.end(), child.begin(), child.end());
    return samplegen::box(format, entry);
}

DriveRecord record(std::uint32_t ms, std::size_t length, char fill) {
    DriveRecord r{ms, Bytes(length, static_cast<std::uint8_t>(fill))};
    r.bytes[0] = '$';
    return r;
}

Bytes recording(const std::vector<std::vector<DriveRecord>>& pictures, const char* format) {
    samplegen::TrackSpec video;
    video.sampleEntry = visualEntry(format);
    const VideoCodec codec =
        std::string_view(format) == "hvc1" ? VideoCodec::Hevc : VideoCodec::H264;
    for (const auto& records : pictures) {
        video.samples.push_back(picture(records, 9000, codec));
        video.durations.push_back(100);
    }
    samplegen::Mp4Spec spec;
    spec.tracks.push_back(video);
    return samplegen::writeMp4(spec);
}

std::vector<DriveRecord> readAll(const Bytes& file) {
    auto reader = Mp4RecordReader::open(std::make_unique<drivedata::MemorySource>(file));
    EXPECT_TRUE(reader);
    std::deque<DriveRecord> records;
    while (reader && reader->next(records)) {
    }
    return {records.begin(), records.end()};
}

class Mp4Codecs : public testing::TestWithParam<const char*> {};

TEST_P(Mp4Codecs, RecordsBeforeTheSliceAreReadWholeEvenPastTheFirstRead) {
    const std::vector<std::vector<DriveRecord>> pictures = {
        {record(0, 60, 'a')},
        {},
        {record(200, 1023, 'b'), record(210, 1023, 'c'), record(220, 1000, 'd')},
        {record(300, 7, 'e')}};
    const std::vector<DriveRecord> got = readAll(recording(pictures, GetParam()));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].timeMs, 0u);
    EXPECT_EQ(got[3].timeMs, 220u);
    EXPECT_EQ(got[3].bytes, pictures[2][2].bytes);
    EXPECT_EQ(got[2].bytes.size(), 1023u);
    EXPECT_EQ(got[4].bytes, pictures[3][0].bytes);
}

INSTANTIATE_TEST_SUITE_P(Codecs, Mp4Codecs, testing::Values("avc1", "hvc1"));

TEST(Mp4Records, OtherFilesAreLeftToTheDemuxer) {
    const Bytes whole = recording({{record(0, 60, 'a')}}, "avc1");
    // A front track in another codec, a file cut short, bytes that are no MP4.
    EXPECT_FALSE(Mp4RecordReader::open(
        std::make_unique<drivedata::MemorySource>(recording({{record(0, 60, 'a')}}, "mp4v"))));
    const Bytes cut(whole.begin(), whole.end() - 40);
    EXPECT_FALSE(Mp4RecordReader::open(std::make_unique<drivedata::MemorySource>(cut)));
    const Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_FALSE(Mp4RecordReader::open(std::make_unique<drivedata::MemorySource>(riff)));
}

TEST(Mp4Records, AnIndexPointingPastTheEndReadsNoFurther) {
    Bytes file = recording({{record(0, 60, 'a')}, {record(100, 60, 'b')}}, "avc1");
    // Cut the media data short but keep the index: the listed pictures no longer fit.
    const std::size_t moov = std::string(file.begin(), file.end()).find("moov") - 4;
    Bytes moved = file;
    moved.erase(moved.begin() + 200, moved.begin() + static_cast<std::ptrdiff_t>(moov));
    EXPECT_FALSE(Mp4RecordReader::open(std::make_unique<drivedata::MemorySource>(moved)));
}

TEST(Mp4Records, FlippedBytesNeverReadPastThePicture) {
    const Bytes whole = recording({{record(0, 60, 'a')}, {}, {record(200, 1023, 'b')}}, "avc1");
    std::uint32_t seed = 7;
    for (int round = 0; round < 200; ++round) {
        Bytes damaged = whole;
        for (int flips = 0; flips < 4; ++flips) {
            seed = seed * 1103515245u + 12345u;
            damaged[(seed >> 8) % damaged.size()] ^= static_cast<std::uint8_t>(seed >> 24 | 1);
        }
        auto reader = Mp4RecordReader::open(std::make_unique<drivedata::MemorySource>(damaged));
        std::deque<DriveRecord> records;
        while (reader && reader->next(records)) {
        }
        EXPECT_LE(records.size(), 3u); // one picture's records at most per picture
    }
}

} // namespace
} // namespace kivo::player
