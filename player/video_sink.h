#pragma once

#include <QImage>
#include <QSize>

namespace kivo::player {

// Where a stream's pictures go: a video window, or anything else that shows them.
class VideoSink {
public:
    virtual ~VideoSink() = default;
    // A picture to show, stretched to the whole window.
    virtual void showFrame(const QImage& image) = 0;
    virtual void clearFrame() = 0;
    // The size pictures should be made at: the window's client size.
    virtual QSize frameSize() const = 0;
};

} // namespace kivo::player
