#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kivo::player {

// Where a player's sound goes, 16-bit stereo at kOutputSampleRate: the machine's sound device,
// or a null output that takes sound at the pace a device would, so that a machine without one
// (a benchmark, a test) can still tell whether the sound came in time.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Drops what is buffered and takes sound again from nothing, playing or suspended as before.
    virtual void restart() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void setVolume(double volume) = 0;
    virtual qint64 bytesFree() = 0;
    virtual qint64 write(const char* data, qint64 bytes) = 0;
    // How many times the output, while playing, used up all the sound it had been given. It
    // counts from the first write after each restart; the player decides which of these were
    // underruns (not the end of the sound, not while nothing is to be heard).
    virtual int timesRunDry() = 0;
};

// The default sound device through Qt; null when the machine has none that takes our format.
std::unique_ptr<SoundOutput> openDeviceSoundOutput(double volume);

// Takes sound at real-time pace into a buffer of bufferUs, as a device would, and plays nothing.
// The clock is a parameter so tests can drive it.
class PacedSoundOutput : public SoundOutput {
public:
    using Clock = std::function<std::int64_t()>; // microseconds, monotonic
    static constexpr std::int64_t kDefaultBufferUs = 100'000;

    explicit PacedSoundOutput(Clock clock = steadyClockUs,
                              std::int64_t bufferUs = kDefaultBufferUs);

    void restart() override;
    void suspend() override;
    void resume() override;
    void setVolume(double) override {}
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 bytes) override;
    int timesRunDry() override;

    static std::int64_t steadyClockUs();

private:
    // Plays what the time since the last look allows.
    void play();

    Clock clock_;
    qint64 capacityBytes_;
    qint64 bufferedBytes_ = 0;
    std::int64_t lastUs_ = 0;
    double owedBytes_ = 0; // time played that has not yet made up a whole sample frame
    bool playing_ = false;
    bool dry_ = true; // nothing written since the restart, or all of it played
    int timesRunDry_ = 0;
};

// Whether players opened from now on send their sound to a PacedSoundOutput instead of the
// machine's sound device.
void setNullSoundOutput(bool on);
bool nullSoundOutput();

} // namespace kivo::player
