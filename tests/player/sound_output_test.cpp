#include "player/sound_output.h"
#include "player/sound_queue.h"

#include <gtest/gtest.h>
#include <string>

namespace kivo::player {
namespace {

constexpr std::int64_t kBufferUs = 100'000;
constexpr qint64 kBytesPerMs = kOutputSampleRate / 1000 * kOutputChannels * kOutputBytesPerSample;

// Steps on a null output whose clock the test moves: "w N" writes N ms of sound, "t N" lets N ms
// pass, "s" suspends, "r" resumes, "x" restarts. Answers how often it ran dry.
int runDry(const std::string& steps) {
    std::int64_t nowUs = 0;
    PacedSoundOutput output([&] { return nowUs; }, kBufferUs);
    const std::string silence(static_cast<std::size_t>(kBytesPerMs * 100), '\0');
    std::size_t at = 0;
    while (at < steps.size()) {
        const char step = steps[at];
        std::size_t used = 1;
        int ms = 0;
        if (step == 'w' || step == 't') {
            ms = std::stoi(steps.substr(at + 2), &used);
            used += 2;
        }
        switch (step) {
        case 'w':
            EXPECT_EQ(output.write(silence.data(), ms * kBytesPerMs), ms * kBytesPerMs);
            break;
        case 't':
            nowUs += ms * 1000;
            break;
        case 's':
            output.suspend();
            break;
        case 'r':
            output.resume();
            break;
        case 'x':
            output.restart();
            break;
        }
        at += used;
        while (at < steps.size() && steps[at] == ' ') {
            ++at;
        }
    }
    return output.timesRunDry();
}

// The output takes sound at a device's pace and runs dry only when, playing, it has used up all
// it was given and time goes on: not before the first sound, not while suspended, not after a
// restart that dropped what it held.
TEST(PacedSoundOutput, RunsDryOnlyWhenPlayingOutOfSound) {
    struct Case {
        const char* name;
        const char* steps;
        int timesRunDry;
    };
    const Case cases[] = {
        {"fed in time", "r w 50 t 40 w 40 t 40 w 40 t 40", 0},
        {"nothing given yet", "r t 500", 0},
        {"fed late once", "r w 50 t 80 w 50 t 40", 1},
        {"one stretch without sound counts once", "r w 50 t 80 t 200 t 300", 1},
        {"fed late twice", "r w 50 t 80 w 50 t 80 w 50", 2},
        {"suspended it keeps what it has", "r w 50 s t 500 r t 40 w 50 t 40", 0},
        {"a restart empties it and waits for sound", "r w 50 x t 500 w 50 t 40", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runDry(c.steps), c.timesRunDry);
    }
}

// Its buffer holds what a device's would: no more is taken than fits.
TEST(PacedSoundOutput, TakesNoMoreThanItsBuffer) {
    std::int64_t nowUs = 0;
    PacedSoundOutput output([&] { return nowUs; }, kBufferUs);
    const std::string sound(static_cast<std::size_t>(kBytesPerMs * 300), '\0');
    EXPECT_EQ(output.bytesFree(), 100 * kBytesPerMs);
    EXPECT_EQ(output.write(sound.data(), 300 * kBytesPerMs), 100 * kBytesPerMs);
    output.resume();
    nowUs += 30'000;
    EXPECT_EQ(output.bytesFree(), 30 * kBytesPerMs);
}

} // namespace
} // namespace kivo::player
