#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace kivo::player {

// Media time in microseconds, running with the monotonic clock scaled by the rate.
class PlaybackClock {
public:
    std::int64_t nowUs() const {
        std::lock_guard lock(mutex_);
        return nowLocked();
    }
    void set(std::int64_t mediaUs) {
        std::lock_guard lock(mutex_);
        basePts_ = mediaUs;
        baseTime_ = Clock::now();
    }
    void setPaused(bool paused) {
        std::lock_guard lock(mutex_);
        basePts_ = nowLocked();
        baseTime_ = Clock::now();
        paused_ = paused;
    }
    void setRate(double rate) {
        std::lock_guard lock(mutex_);
        basePts_ = nowLocked();
        baseTime_ = Clock::now();
        rate_ = rate;
    }
    bool paused() const {
        std::lock_guard lock(mutex_);
        return paused_;
    }
    double rate() const {
        std::lock_guard lock(mutex_);
        return rate_;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::int64_t nowLocked() const {
        if (paused_) {
            return basePts_;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - baseTime_);
        return basePts_ + static_cast<std::int64_t>(static_cast<double>(elapsed.count()) * rate_);
    }

    mutable std::mutex mutex_;
    std::int64_t basePts_ = 0;
    Clock::time_point baseTime_ = Clock::now();
    double rate_ = 1.0;
    bool paused_ = true;
};

} // namespace kivo::player
