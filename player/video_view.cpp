#include "player/video_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo::player {

CTesVideoView::CTesVideoView(const QString& text, QWidget* parent) : QWidget(parent) {
    setWindowTitle(text);
    setAccessibleName(text);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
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

void CTesVideoView::mouseDoubleClickEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mouseDoubleClickEvent(event);
}

void CTesVideoView::mouseReleaseEvent(QMouseEvent* event) {
    update();
    QWidget::mouseReleaseEvent(event);
}

} // namespace kivo::player
