#include "player/frame_queue.h"

#include <chrono>

namespace kivo::player {

bool FrameQueue::push(VideoFrame frame, const std::function<bool()>& keep) {
    std::unique_lock lock(mutex_);
    while (!aborted_ && frames_.size() >= capacity_) {
        if (!keep()) {
            return false;
        }
        room_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (aborted_ || !keep()) {
        return false;
    }
    frames_.push_back(std::move(frame));
    return true;
}

void FrameQueue::dropStale(int serial) {
    std::lock_guard lock(mutex_);
    const auto before = frames_.size();
    std::erase_if(frames_, [serial](const VideoFrame& f) { return f.serial != serial; });
    if (frames_.size() != before) {
        room_.notify_all();
    }
}

std::optional<std::int64_t> FrameQueue::ptsAt(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= frames_.size()) {
        return std::nullopt;
    }
    return frames_[index].ptsUs;
}

std::size_t FrameQueue::size() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

std::optional<VideoFrame> FrameQueue::pop() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) {
        return std::nullopt;
    }
    VideoFrame frame = std::move(frames_.front());
    frames_.pop_front();
    room_.notify_all();
    return frame;
}

void FrameQueue::wake() {
    room_.notify_all();
}

void FrameQueue::abort() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    room_.notify_all();
}

} // namespace kivo::player
