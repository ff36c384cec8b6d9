#pragma once

#include "player/ffmpeg_ptr.h"
#include "player/picture_filter.h"

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace kivo::player {

// A decoded picture ready to show, with the decoder's frame kept for full-size capture.
struct VideoFrame {
    QImage image;             // at the window's size, brightness and mirror applied
    PictureSettings settings; // those the image was made with
    std::shared_ptr<AVFrame> source;
    std::int64_t ptsUs = 0;
    int serial = 0;
};

// The bytes a queued picture holds: the window's picture and the decoder's frame.
std::size_t frameBytes(const VideoFrame& frame);

// The few pictures decoded ahead of the clock for one stream, bounded in count and in bytes, so
// that large pictures (4K) queue fewer. Two pictures always fit, whatever their size: the window
// needs the next one to tell whether the first is late.
class FrameQueue {
public:
    static constexpr std::size_t kAlwaysRoomFor = 2;

    FrameQueue(std::size_t capacity, std::size_t maxBytes)
        : capacity_(capacity), maxBytes_(maxBytes) {}

    // Waits for room; false when aborted or when keep() turns false while waiting (a seek made
    // the frame stale).
    bool push(VideoFrame frame, const std::function<bool()>& keep);
    // Drops frames whose serial is not the current one.
    void dropStale(int serial);
    std::optional<std::int64_t> ptsAt(std::size_t index) const;
    std::size_t size() const;
    std::size_t bytes() const;
    std::optional<VideoFrame> pop();
    void wake(); // lets a waiting push re-check keep()
    void abort();

private:
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<VideoFrame> frames_;
    bool full(std::size_t adding) const;

    std::size_t capacity_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    bool aborted_ = false;
};

} // namespace kivo::player
