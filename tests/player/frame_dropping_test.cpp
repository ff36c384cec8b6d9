#include "player/frame_dropping.h"
#include "player/frame_queue.h"
#include "player/hardware_decoding.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kivo::player {
namespace {

constexpr std::int64_t kFrameUs = 33'333;

struct DropCase {
    const char* name;
    std::int64_t framesBehind;
    DropLevel front;
    DropLevel rear;
};

class DropLevels : public testing::TestWithParam<DropCase> {};

// Each stream by its own lag, the front on time: the rear sheds work first; the front keeps its
// reference pictures until it is half a second behind, and a stream ahead of the clock or on
// time drops nothing.
TEST_P(DropLevels, RearDropsFirst) {
    const DropCase c = GetParam();
    const StreamLag own{c.framesBehind * kFrameUs, kFrameUs, c.framesBehind * kFrameUs};
    EXPECT_EQ(dropLevelFor(0, own), c.front);
    EXPECT_EQ(dropLevelFor(1, own, {0, kFrameUs}), c.rear);
}

INSTANTIATE_TEST_SUITE_P(
    Lag, DropLevels,
    testing::Values(DropCase{"ahead", -4, DropLevel::None, DropLevel::None},
                    DropCase{"on_time", 0, DropLevel::None, DropLevel::None},
                    DropCase{"one_behind", 1, DropLevel::None, DropLevel::NonReference},
                    DropCase{"three_behind", 3, DropLevel::NonReference, DropLevel::NoLoopFilter},
                    DropCase{"five_behind", 5, DropLevel::NoLoopFilter, DropLevel::NoLoopFilter},
                    DropCase{"eight_behind", 8, DropLevel::NoLoopFilter, DropLevel::KeyFramesOnly},
                    DropCase{"far_behind", 300, DropLevel::KeyFramesOnly,
                             DropLevel::KeyFramesOnly}),
    [](const auto& row) { return std::string(row.param.name); });

struct FrontCase {
    const char* name;
    std::int64_t frontBehind;
    std::int64_t rearBehind;
    DropLevel rear;
};

class RearGivesWay : public testing::TestWithParam<FrontCase> {};

// A front camera behind the clock takes the machine from the rear, whose own lag only ever adds
// to what it leaves out.
TEST_P(RearGivesWay, WhileTheFrontIsBehind) {
    const FrontCase c = GetParam();
    const StreamLag front{c.frontBehind * kFrameUs, kFrameUs, c.frontBehind * kFrameUs};
    const StreamLag rear{c.rearBehind * kFrameUs, kFrameUs, c.rearBehind * kFrameUs};
    EXPECT_EQ(dropLevelFor(1, rear, front), c.rear);
    // The front never looks at the rear.
    EXPECT_EQ(dropLevelFor(0, front, rear), dropLevelFor(0, front));
}

INSTANTIATE_TEST_SUITE_P(
    Front, RearGivesWay,
    testing::Values(FrontCase{"front_ahead", -3, 0, DropLevel::None},
                    FrontCase{"front_one_behind", 1, 0, DropLevel::None},
                    FrontCase{"front_two_behind", 2, 0, DropLevel::NoLoopFilter},
                    FrontCase{"front_four_behind", 4, 0, DropLevel::NoLoopFilter},
                    FrontCase{"front_six_behind", 6, 0, DropLevel::KeyFramesOnly},
                    FrontCase{"front_two_behind_rear_far", 2, 300, DropLevel::KeyFramesOnly},
                    FrontCase{"front_on_time_rear_one", 0, 1, DropLevel::NonReference}),
    [](const auto& row) { return std::string(row.param.name); });

// Packets as the decoder meets them: K a key frame, P any other, E the end of the stream; and
// the level at each. Answers the packets decoded ('d') or passed over ('-').
std::string taken(const std::string& packets, const std::string& levels) {
    KeyFrameSkipper skipper;
    std::string out;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const DropLevel level = levels[i] == 'k' ? DropLevel::KeyFramesOnly : DropLevel::None;
        out += skipper.take(packets[i] == 'K', packets[i] == 'E', level) ? 'd' : '-';
    }
    return out;
}

// Once it passes over a picture, the decoder goes on to the next key frame even if it caught up
// meanwhile: a picture after a skipped one would refer to one never made.
// Just after reading on to a key frame the newest decoded picture is still one from before; the
// packets after the key frame are on time, and are decoded.
TEST(DropLevels, ReadingOnGoesByThePacket) {
    const std::int64_t farUs = 300 * kFrameUs;
    EXPECT_EQ(dropLevelFor(0, {farUs, kFrameUs, 0}), DropLevel::NoLoopFilter);
    EXPECT_EQ(dropLevelFor(0, {0, kFrameUs, farUs}), DropLevel::KeyFramesOnly);
    EXPECT_EQ(dropLevelFor(1, {farUs, kFrameUs, -kFrameUs}, {0, kFrameUs}),
              DropLevel::NoLoopFilter);
}

TEST(KeyFrameSkipper, ReadsOnToTheNextKeyFrame) {
    struct Case {
        const char* name;
        const char* packets;
        const char* levels;
        const char* decoded;
    };
    const Case cases[] = {
        {"on time", "KPPPKPP", "       ", "ddddddd"},
        {"far behind", "KPPPKPP", "kkkkkkk", "d---d--"},
        {"caught up meanwhile", "KPPPKPP", " k     ", "d---ddd"},
        {"the end is always read", "KPPE", " kkk", "d--d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(taken(c.packets, c.levels), c.decoded);
    }
}

struct DueCase {
    std::int64_t fromUs;
    std::int64_t toUs;
    std::int64_t due;
};

class PicturesDue : public testing::TestWithParam<DueCase> {};

TEST_P(PicturesDue, CountsThePicturesOnTheGrid) {
    const DueCase c = GetParam();
    EXPECT_EQ(picturesDue(c.fromUs, c.toUs, 100'000), c.due);
}

INSTANTIATE_TEST_SUITE_P(Stretches, PicturesDue,
                         testing::Values(DueCase{0, 0, 1},                // the first picture
                                         DueCase{0, 99'999, 1},           // still the first
                                         DueCase{0, 100'000, 2},          // the second is due
                                         DueCase{150'000, 150'000, 1},    // a seek's picture
                                         DueCase{150'000, 1'000'000, 10}, // 1 .. 10
                                         DueCase{500'000, 400'000, 0}));  // nothing yet

// A push that gives up after one wait for room instead of blocking.
bool tryPush(FrameQueue& queue, VideoFrame frame) {
    int asked = 0;
    return queue.push(std::move(frame), [&] { return asked++ == 0; });
}

VideoFrame pictureOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0);
    return {std::move(image), {}, nullptr, 0, 0};
}

// Pictures queue up to the count or the bytes, whichever comes first; two always fit.
TEST(FrameQueue, BoundedInCountAndBytes) {
    struct Case {
        const char* name;
        int width;
        std::size_t maxBytes;
        std::size_t fits;
    };
    const Case cases[] = {
        {"small pictures: the count bounds", 16, 1 << 20, 4},
        {"large pictures: the bytes bound", 256, 3 * 256 * 256 * 4, 3},
        {"huge pictures: two still fit", 512, 1024, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameQueue queue(4, c.maxBytes);
        std::size_t taken = 0;
        while (taken < 10 && tryPush(queue, pictureOf(c.width, c.width))) {
            ++taken;
        }
        EXPECT_EQ(taken, c.fits);
        EXPECT_EQ(queue.bytes(), c.fits * static_cast<std::size_t>(c.width * c.width * 4));
        queue.pop();
        EXPECT_TRUE(tryPush(queue, pictureOf(c.width, c.width)));
        queue.dropStale(1);
        EXPECT_EQ(queue.bytes(), 0u);
    }
}

TEST(HardwareDecoding, VaapiIsTriedFirst) {
    const auto order = hardwareDeviceOrder();
    if (std::find(order.begin(), order.end(), AV_HWDEVICE_TYPE_VAAPI) == order.end()) {
        GTEST_SKIP() << "this FFmpeg has no VAAPI";
    }
    EXPECT_EQ(order.front(), AV_HWDEVICE_TYPE_VAAPI);
    EXPECT_EQ(std::count(order.begin(), order.end(), AV_HWDEVICE_TYPE_VAAPI), 1);
}

} // namespace
} // namespace kivo::player
