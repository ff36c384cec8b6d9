#pragma once

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace kivo::player {

// Sound handed to the output: 16-bit stereo at this rate.
inline constexpr int kOutputSampleRate = 48000;
inline constexpr int kOutputChannels = 2;
inline constexpr int kOutputBytesPerSample = 2;

// How long a stretch of output sound plays.
inline std::int64_t pcmDurationUs(std::int64_t bytes) {
    return bytes * 1'000'000 / (kOutputSampleRate * kOutputChannels * kOutputBytesPerSample);
}

// Decoded sound waiting for the output.
struct AudioChunk {
    QByteArray pcm;
    std::int64_t ptsUs = 0;
    int serial = 0;
};

// The sound decoded ahead of the output, up to a length of time. Like the frame queue, it sets
// its abort flag under its lock and waits with a timeout, so a stop can never be missed.
class SoundQueue {
public:
    explicit SoundQueue(std::int64_t capacityUs) : capacityUs_(capacityUs) {}

    // Waits for room; false when aborted or when keep() turns false while waiting (a seek made
    // the sound stale).
    bool push(AudioChunk chunk, const std::function<bool()>& keep);
    // The oldest chunk of the serial; older serials' chunks are dropped on the way.
    std::optional<AudioChunk> pop(int serial);
    void clear();
    void abort();
    bool empty() const;

private:
    static constexpr auto kWait = std::chrono::milliseconds(20);

    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<AudioChunk> chunks_;
    std::int64_t queuedUs_ = 0;
    std::int64_t capacityUs_;
    bool aborted_ = false;
};

} // namespace kivo::player
