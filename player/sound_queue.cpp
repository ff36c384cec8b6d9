#include "player/sound_queue.h"

namespace kivo::player {

bool SoundQueue::push(AudioChunk chunk, const std::function<bool()>& keep) {
    std::unique_lock lock(mutex_);
    while (!aborted_ && queuedUs_ >= capacityUs_) {
        if (!keep()) {
            return false;
        }
        room_.wait_for(lock, kWait);
    }
    if (aborted_ || !keep()) {
        return false;
    }
    queuedUs_ += pcmDurationUs(chunk.pcm.size());
    chunks_.push_back(std::move(chunk));
    return true;
}

std::optional<AudioChunk> SoundQueue::pop(int serial) {
    std::lock_guard lock(mutex_);
    while (!chunks_.empty()) {
        AudioChunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        queuedUs_ -= pcmDurationUs(chunk.pcm.size());
        room_.notify_all();
        if (chunk.serial == serial) {
            return chunk;
        }
    }
    return std::nullopt;
}

void SoundQueue::clear() {
    {
        std::lock_guard lock(mutex_);
        chunks_.clear();
        queuedUs_ = 0;
    }
    room_.notify_all();
}

bool SoundQueue::empty() const {
    std::lock_guard lock(mutex_);
    return chunks_.empty();
}

void SoundQueue::abort() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    room_.notify_all();
}

} // namespace kivo::player
