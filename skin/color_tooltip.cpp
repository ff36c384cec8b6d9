#include "skin/color_tooltip.h"

#include <QPainter>
#include <QTimerEvent>

namespace kivo::skin {

// The tip stands this far above its anchor.
constexpr int kGapAboveAnchor = 2;

CColorToolTip::CColorToolTip(QSize size, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(size);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CColorToolTip::showAt(const QString& text, int anchorX, int anchorY) {
    text_ = text;
    move(anchorX - width() / 2, anchorY - height() - kGapAboveAnchor);
    timer_.start(displayMs_, this);
    if (!isVisible()) {
        show();
    }
    update();
}

void CColorToolTip::hideTip() {
    timer_.stop();
    hide();
}

void CColorToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(frame_);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (font_) {
        painter.setFont(*font_);
    }
    painter.setPen(textColor_);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void CColorToolTip::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) {
        hideTip();
    }
}

} // namespace kivo::skin
