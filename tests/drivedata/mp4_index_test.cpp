#include "drivedata/mp4_index.h"
#include "tools/samplegen/layout_writer.h"

#include <gtest/gtest.h>

namespace kivo::drivedata {
namespace {

using samplegen::box;
using samplegen::Bytes;
using samplegen::putBe32;

Bytes fullBox(const char* type, const std::vector<std::uint32_t>& words) {
    Bytes p;
    putBe32(p, 0); // version and flags
    for (const std::uint32_t w : words) {
        putBe32(p, w);
    }
    return box(type, p);
}

// A file with 64 bytes of media and one track whose tables are given whole.
Bytes fileWith(const Bytes& stsc, const Bytes& stsz, const Bytes& stco) {
    Bytes hdlr;
    putBe32(hdlr, 0);
    putBe32(hdlr, 0);
    samplegen::putText(hdlr, "meta");
    hdlr.resize(hdlr.size() + 13, 0);
    const Bytes stsd = fullBox("stsd", {1, 16, fourcc("gpmd"), 0, 1});
    const Bytes stts = fullBox("stts", {1, 1000000, 1000});
    const Bytes stbl = box("stbl", samplegen::concat({stsd, stts, stsc, stsz, stco}));
    const Bytes mdia = box("mdia", samplegen::concat({fullBox("mdhd", {0, 0, 1000, 0, 0}),
                                                      box("hdlr", hdlr), box("minf", stbl)}));
    return samplegen::concat(
        {box("ftyp", Bytes(8, 'a')), box("mdat", Bytes(64, 7)), box("moov", box("trak", mdia))});
}

// Samples of one byte each from the media's start to the end of the file.
constexpr std::size_t kAllThatFit = SIZE_MAX;
const std::uint32_t kMedia = 16 + 8; // after ftyp and the mdat header

struct IndexCase {
    const char* what;
    Bytes file;
    std::size_t samples;
    bool problem;
};

class Mp4Indexes : public testing::TestWithParam<IndexCase> {};

TEST_P(Mp4Indexes, AreCheckedAgainstTheFile) {
    const IndexCase& c = GetParam();
    const Mp4File file = readMp4(MemorySource(c.file));
    ASSERT_TRUE(file.isMp4);
    ASSERT_EQ(file.tracks.size(), 1u);
    const Mp4Track& t = file.tracks[0];
    EXPECT_EQ(t.format, fourcc("gpmd"));
    EXPECT_EQ(t.samples.size(), c.samples == kAllThatFit ? c.file.size() - kMedia : c.samples);
    EXPECT_EQ(!file.problem.empty(), c.problem) << file.problem;
    for (const Mp4Sample& s : t.samples) {
        EXPECT_LE(s.offset + s.size, c.file.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Mp4Indexes,
    testing::Values(
        IndexCase{"sound",
                  fileWith(fullBox("stsc", {1, 1, 4, 1}), fullBox("stsz", {0, 4, 8, 8, 8, 8}),
                           fullBox("stco", {1, kMedia})),
                  4, false},
        IndexCase{"more sizes claimed than held",
                  fileWith(fullBox("stsc", {1, 1, 4, 1}), fullBox("stsz", {0, 1000000000, 8, 8}),
                           fullBox("stco", {1, kMedia})),
                  2, true},
        IndexCase{"a uniform size with a count no file could hold",
                  fileWith(fullBox("stsc", {1, 1, 0xFFFFFFFF, 1}), fullBox("stsz", {1, 0xFFFFFFFF}),
                           fullBox("stco", {1, kMedia})),
                  kAllThatFit, true},
        IndexCase{"runs that do not move forward",
                  fileWith(fullBox("stsc", {3, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                           fullBox("stsz", {0, 2, 8, 8}), fullBox("stco", {2, kMedia, kMedia})),
                  0, true},
        IndexCase{"chunks past the end of the file",
                  fileWith(fullBox("stsc", {1, 1, 1, 1}), fullBox("stsz", {0, 3, 8, 8, 8}),
                           fullBox("stco", {3, kMedia, 0xFFFFFF00, kMedia + 60})),
                  2, true}));

TEST(Mp4Boxes, ABoxLongerThanTheFileIsCut) {
    Bytes file = samplegen::concat({box("ftyp", Bytes(8, 'a')), box("mdat", Bytes(64, 7))});
    file[16 + 2] = 0x7F; // mdat claims 8 MiB more
    const Mp4File parsed = readMp4(MemorySource(file));
    EXPECT_TRUE(parsed.isMp4);
    ASSERT_EQ(parsed.top.size(), 2u);
    EXPECT_EQ(parsed.top[1].offset + parsed.top[1].size, file.size());
    EXPECT_NE(parsed.problem, "");
    EXPECT_FALSE(readMp4(MemorySource(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0})).isMp4);
}

} // namespace
} // namespace kivo::drivedata
