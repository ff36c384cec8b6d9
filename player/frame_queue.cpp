#include "player/frame_queue.h"

#include <chrono>

namespace kivo::player {

std::size_t frameBytes(const VideoFrame& frame) {
    std::size_t bytes = static_cast<std::size_t>(frame.image.sizeInBytes());
    if (frame.source) {
        for (const AVBufferRef* buf : frame.source->buf) {
            bytes += buf != nullptr ? buf->size : 0;
        }
    }
    return bytes;
}

bool FrameQueue::full(std::size_t adding) const {
    if (frames_.size() < kAlwaysRoomFor) {
        return false;
    }
    return frames_.size() >= capacity_ || bytes_ + adding > maxBytes_;
}

bool FrameQueue::push(VideoFrame frame, const std::function<bool()>& keep) {
    const std::size_t adding = frameBytes(frame);
    std::unique_lock lock(mutex_);
    while (!aborted_ && full(adding)) {
        if (!keep()) {
            return false;
        }
        room_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (aborted_ || !keep()) {
        return false;
    }
    bytes_ += adding;
    frames_.push_back(std::move(frame));
    return true;
}

void FrameQueue::dropStale(int serial) {
    std::lock_guard lock(mutex_);
    const auto before = frames_.size();
    std::erase_if(frames_, [&](const VideoFrame& f) {
        if (f.serial == serial) {
            return false;
        }
        bytes_ -= frameBytes(f);
        return true;
    });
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

std::size_t FrameQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::optional<VideoFrame> FrameQueue::pop() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) {
        return std::nullopt;
    }
    VideoFrame frame = std::move(frames_.front());
    frames_.pop_front();
    bytes_ -= frameBytes(frame);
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
