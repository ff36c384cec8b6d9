#pragma once

#include "player/video_sink.h"

#include <QImage>
#include <QWidget>

namespace kivo::player {

// The plain window a camera picture is drawn in: black until a picture arrives, the picture
// stretched to the whole window.
class CTesVideoView : public QWidget, public VideoSink {
    Q_OBJECT
public:
    explicit CTesVideoView(const QString& text, QWidget* parent = nullptr);

    void showFrame(const QImage& image) override;
    void clearFrame() override;
    QSize frameSize() const override { return size(); }
    const QImage& currentFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage frame_;
};

} // namespace kivo::player
