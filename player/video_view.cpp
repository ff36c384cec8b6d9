#include "player/video_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo::player {

CTesVideoView::CTesVideoView(const QString& text, QWidget* parent) : QWidget(parent) {
    setWindowTitle(text);
    setAccessibleName(text);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus comes from a left double click only, as the camera windows always took it.
    setFocusPolicy(Qt::NoFocus);
}

void CTesVideoView::showFrame(const QImage& image) {
    frame_ = image;
    update();
}

void CTesVideoView::clearFrame() {
    frame_ = QImage();
    update();
}

void CTesVideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (frame_.size() == size()) {
        painter.drawImage(0, 0, frame_);
    } else {
        painter.drawImage(rect(), frame_); // no aspect correction: the picture fills the window
    }
}

// Only the left button has a meaning here; the others take the default handling alone.
void CTesVideoView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CTesVideoView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace kivo::player
