#pragma once

#include <cstdint>

namespace kivo::player {

// What a decoder leaves out while its stream is behind the clock, as ffplay's and mpv's decoder
// dropping do: first the pictures no other picture refers to, then, further behind, the loop
// filter. Reference pictures are always decoded, so the picture never breaks up.
enum class DropLevel {
    None,
    NonReference, // skip pictures no other picture needs
    NoLoopFilter, // and skip the loop filter on all pictures
};

// How many pictures behind the clock each step starts. The rear camera sheds work first, so the
// front keeps its pictures for as long as the machine allows.
struct DropSteps {
    std::int64_t nonReference;
    std::int64_t noLoopFilter;
    // Late pictures are left unmade for at most this much media time in a row: a decoder that
    // cannot keep up at all still moves the picture on evenly instead of freezing it.
    std::int64_t longestDropUs;
};
inline constexpr DropSteps kFrontDropSteps{3, 6, 100'000};
inline constexpr DropSteps kRearDropSteps{1, 3, 250'000};

inline const DropSteps& dropStepsOf(int channel) {
    return channel == 0 ? kFrontDropSteps : kRearDropSteps;
}

// The level for a stream whose newest decoded picture is lagUs behind the clock (negative when
// it is ahead). Channel 0 is the front camera.
inline DropLevel dropLevelFor(int channel, std::int64_t lagUs, std::int64_t frameUs) {
    if (frameUs <= 0 || lagUs <= 0) {
        return DropLevel::None;
    }
    const DropSteps& steps = dropStepsOf(channel);
    const std::int64_t behind = lagUs / frameUs;
    if (behind >= steps.noLoopFilter) {
        return DropLevel::NoLoopFilter;
    }
    if (behind >= steps.nonReference) {
        return DropLevel::NonReference;
    }
    return DropLevel::None;
}

// Pictures of a stream that were due between two media times, both inclusive, on the stream's
// grid of frameUs: the picture on screen at fromUs is the first.
inline std::int64_t picturesDue(std::int64_t fromUs, std::int64_t toUs, std::int64_t frameUs) {
    if (frameUs <= 0 || toUs < fromUs) {
        return 0;
    }
    return toUs / frameUs - fromUs / frameUs + 1;
}

} // namespace kivo::player
