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

// The few pictures decoded ahead of the clock for one stream.
class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : capacity_(capacity) {}

    // Waits for room; false when aborted or when keep() turns false while waiting (a seek made
    // the frame stale).
    bool push(VideoFrame frame, const std::function<bool()>& keep);
    // Drops frames whose serial is not the current one.
    void dropStale(int serial);
    std::optional<std::int64_t> ptsAt(std::size_t index) const;
    std::size_t size() const;
    std::optional<VideoFrame> pop();
    void wake(); // lets a waiting push re-check keep()
    void abort();

private:
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<VideoFrame> frames_;
    std::size_t capacity_;
    bool aborted_ = false;
};

} // namespace kivo::player
