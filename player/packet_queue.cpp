#include "player/packet_queue.h"

namespace kivo::player {

void PacketQueue::put(PacketPtr packet) {
    {
        std::lock_guard lock(mutex_);
        bytes_ += static_cast<std::size_t>(packet->size);
        items_.push_back({std::move(packet), serial_});
    }
    ready_.notify_one();
}

void PacketQueue::putEnd() {
    {
        std::lock_guard lock(mutex_);
        items_.push_back({nullptr, serial_});
    }
    ready_.notify_one();
}

bool PacketQueue::get(Item& out) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return aborted_ || !items_.empty(); });
    if (aborted_) {
        return false;
    }
    out = std::move(items_.front());
    items_.pop_front();
    if (out.packet) {
        bytes_ -= static_cast<std::size_t>(out.packet->size);
    }
    return true;
}

void PacketQueue::flush() {
    std::lock_guard lock(mutex_);
    items_.clear();
    bytes_ = 0;
    ++serial_;
}

void PacketQueue::abort() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    ready_.notify_all();
}

int PacketQueue::serial() const {
    std::lock_guard lock(mutex_);
    return serial_;
}

std::size_t PacketQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t PacketQueue::count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace kivo::player
