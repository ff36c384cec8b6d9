#pragma once

#include "player/ffmpeg_ptr.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kivo::player {

// Packets of one stream on their way from the demuxer to a decoder. Every packet carries the
// serial of the queue when it was put; a seek flushes the queue and moves the serial on, so a
// decoder can tell old packets from new ones.
class PacketQueue {
public:
    struct Item {
        PacketPtr packet; // null: the end of the stream
        int serial = 0;
    };

    void put(PacketPtr packet);
    void putEnd();
    // Waits for an item; false once the queue is aborted.
    bool get(Item& out);
    void flush();
    void abort();
    int serial() const;
    std::size_t bytes() const;
    std::size_t count() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Item> items_;
    std::size_t bytes_ = 0;
    int serial_ = 0;
    bool aborted_ = false;
};

} // namespace kivo::player
