#include "player/mp4_records.h"
#include "tools/samplegen/layout_writer.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kivo::player {
namespace {

using samplegen::Bytes;

Bytes lengthPrefixed(const Bytes& nal) {
    Bytes out;
    samplegen::putBe32(out, static_cast<std::uint32_t>(nal.size()));
    out.insert(out.end(), nal.begin(), nal.end());
    return out;
}

// An H.264 picture in MP4 form: delimiter, parameter set, the records' SEI units, a slice.
Bytes picture(const std::vector<DriveRecord>& records, std::size_t sliceBytes) {
    Bytes out = lengthPrefixed({0x09, 0xF0});
    const Bytes sps = lengthPrefixed({0x67, 0x42, 0x00, 0x1e, 0xAB});
    out.insert(out.end(), sps.begin(), sps.end());
    for (const DriveRecord& r : records) {
        const Bytes annexB = buildRecordNal(r);
        const Bytes nal = lengthPrefixed(Bytes(annexB.begin() + 4, annexB.end()));
        out.insert(out.end(), nal.begin(), nal.end());
    }
    Bytes slice(sliceBytes, 0x06); // slice data that would read as SEI if walked into
    slice[0] = 0x65;
    const Bytes s = lengthPrefixed(slice);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes avc1Entry() {
    Bytes entry(78, 0);
    entry[7] = 1;
    const Bytes avcC = samplegen::box("avcC", {1, 0x42, 0x00, 0x1e, 0xFF, 0xE0, 0x00});
    entry.insert(entry.end(), avcC.begin(), avcC.end());
    return samplegen::box("avc1", entry);
}

DriveRecord record(std::uint32_t ms, std::size_t length, char fill) {
    DriveRecord r{ms, Bytes(length, static_cast<std::uint8_t>(fill))};
    r.bytes[0] = '$';
    return r;
}

Bytes recording(const std::vector<std::vector<DriveRecord>>& pictures, const char* format) {
    samplegen::TrackSpec video;
    video.sampleEntry = avc1Entry();
    std::memcpy(video.sampleEntry.data() + 4, format, 4);
    for (const auto& records : pictures) {
        video.samples.push_back(picture(records, 9000));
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

TEST(Mp4Records, RecordsBeforeTheSliceAreReadWholeEvenPastTheFirstRead) {
    const std::vector<std::vector<DriveRecord>> pictures = {
        {record(0, 60, 'a')},
        {},
        {record(200, 1023, 'b'), record(210, 1023, 'c'), record(220, 1000, 'd')},
        {record(300, 7, 'e')}};
    const std::vector<DriveRecord> got = readAll(recording(pictures, "avc1"));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].timeMs, 0u);
    EXPECT_EQ(got[3].timeMs, 220u);
    EXPECT_EQ(got[3].bytes, pictures[2][2].bytes);
    EXPECT_EQ(got[2].bytes.size(), 1023u);
    EXPECT_EQ(got[4].bytes, pictures[3][0].bytes);
}

TEST(Mp4Records, OtherFilesAreLeftToTheDemuxer) {
    const Bytes whole = recording({{record(0, 60, 'a')}}, "avc1");
    // A front track in another codec, a file cut short, bytes that are no MP4.
    EXPECT_FALSE(Mp4RecordReader::open(
        std::make_unique<drivedata::MemorySource>(recording({{record(0, 60, 'a')}}, "hvc1"))));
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
