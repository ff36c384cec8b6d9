#pragma once

#include <algorithm>
#include <cstdint>

namespace kivo::player {

// What a decoder leaves out while its stream is behind the clock, as ffplay's and mpv's decoder
// dropping do: first the pictures no other picture refers to, then, further behind, the loop
// filter, and last every picture up to the next key frame, which brings the stream back to the
// clock at once.
enum class DropLevel {
    None,
    NonReference,  // skip pictures no other picture needs
    NoLoopFilter,  // and skip the loop filter on all pictures
    KeyFramesOnly, // and read past every packet up to the next key frame
};

// How far behind the clock each step starts. The rear camera sheds work first, so the front keeps
// its pictures for as long as the machine allows.
struct DropSteps {
    std::int64_t nonReference; // pictures behind
    std::int64_t noLoopFilter; // pictures behind
    // So far behind that the stream skips ahead to its next key frame. The front comes here only
    // when even a rear showing key frames alone leaves it too little of the machine.
    std::int64_t keyFramesOnlyUs;
    // Late pictures are left unmade for at most this much media time in a row: a decoder that
    // cannot keep up at all still moves the picture on evenly instead of freezing it.
    std::int64_t longestDropUs;
};
inline constexpr DropSteps kFrontDropSteps{3, 5, 500'000, 100'000};
inline constexpr DropSteps kRearDropSteps{1, 3, 250'000, 250'000};

// While the front camera is this many of its pictures behind, the rear gives the machine up to
// it: first the loop filter, then every picture but the key frames, long before the front would
// read past a picture itself. A front a few pictures late is a passing stall on a busy machine
// (at rate 2.0, 4 pictures are 67 ms), not worth a second of the rear's pictures.
inline constexpr std::int64_t kFrontBehindRearNoLoopFilter = 2;
inline constexpr std::int64_t kFrontBehindRearKeyFramesOnly = 6;

inline const DropSteps& dropStepsOf(int channel) {
    return channel == 0 ? kFrontDropSteps : kRearDropSteps;
}

// How far a stream's newest decoded picture is behind the clock (negative when it is ahead), the
// length of its pictures, and how far behind the packet about to be decoded is. Reading on to a
// key frame goes by the packet: just after a skip the newest decoded picture is one from before
// it, and the decoder's threads hold back the first pictures after it for a few packets.
struct StreamLag {
    std::int64_t lagUs = 0;
    std::int64_t frameUs = 0;
    std::int64_t packetLagUs = 0;

    std::int64_t picturesBehind() const { return frameUs <= 0 || lagUs <= 0 ? 0 : lagUs / frameUs; }
};

// The level for a stream by its own lag and, for the rear (any channel but 0), the front's.
inline DropLevel dropLevelFor(int channel, StreamLag own, StreamLag front = {}) {
    const DropSteps& steps = dropStepsOf(channel);
    DropLevel level = DropLevel::None;
    const std::int64_t behind = own.picturesBehind();
    if (own.frameUs > 0 && own.packetLagUs >= steps.keyFramesOnlyUs) {
        level = DropLevel::KeyFramesOnly;
    } else if (behind >= steps.noLoopFilter) {
        level = DropLevel::NoLoopFilter;
    } else if (behind >= steps.nonReference) {
        level = DropLevel::NonReference;
    }
    if (channel != 0) {
        const std::int64_t frontBehind = front.picturesBehind();
        if (frontBehind >= kFrontBehindRearKeyFramesOnly) {
            level = DropLevel::KeyFramesOnly;
        } else if (frontBehind >= kFrontBehindRearNoLoopFilter) {
            level = std::max(level, DropLevel::NoLoopFilter);
        }
    }
    return level;
}

// Which packets a decoder reads. At KeyFramesOnly it passes over every packet up to the next key
// frame, and once it has begun to, it goes on to that key frame whatever the level is by then:
// a picture after a skipped one would refer to a picture the decoder never made.
class KeyFrameSkipper {
public:
    // True when the packet is to be decoded; a packet that ends the stream always is.
    bool take(bool keyFrame, bool endOfStream, DropLevel level) {
        if (!keyFrame && !endOfStream && (skipping_ || level == DropLevel::KeyFramesOnly)) {
            skipping_ = true;
            return false;
        }
        skipping_ = false;
        return true;
    }
    // A seek: the decoder starts again at a key frame.
    void reset() { skipping_ = false; }
    bool skipping() const { return skipping_; }
    // Passes over everything up to the next key frame from here on.
    void readOn() { skipping_ = true; }

private:
    bool skipping_ = false;
};

// Pictures of a stream that were due between two media times, both inclusive, on the stream's
// grid of frameUs: the picture on screen at fromUs is the first.
inline std::int64_t picturesDue(std::int64_t fromUs, std::int64_t toUs, std::int64_t frameUs) {
    if (frameUs <= 0 || toUs < fromUs) {
        return 0;
    }
    return toUs / frameUs - fromUs / frameUs + 1;
}

} // namespace kivo::player
