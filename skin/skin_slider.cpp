#include "skin/skin_slider.h"

#include "resources/skin_resources.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kivo::skin {
namespace {

// Thumb pictures: 0 never drawn, 1 normal, 2 while dragging.
constexpr int kThumbNormal = 1;
constexpr int kThumbDragging = 2;
// Track strips from the top: 0 never drawn, 1 empty track, 2 filled part, 3 the rest.
constexpr int kStripEmpty = 1;
constexpr int kStripFilled = 2;
constexpr int kStripRest = 3;
const QColor kTransparentKey(255, 0, 255);

} // namespace

CMySliderCtrl::CMySliderCtrl(int controlId, QWidget* parent) : QWidget(parent), id_(controlId) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CMySliderCtrl::setSkin(int trackId, int thumbId, int width, int height, int thumbWidth,
                            int thumbHeight) {
    resize(width, height);
    thumbWidth_ = thumbWidth;
    thumbHeight_ = thumbHeight;
    track_ = resources::bitmap(trackId);
    const QImage sheet = resources::paintResource(resources::ResourceKind::Bitmap, thumbId);
    for (std::size_t i = 0; i < thumbs_.size(); ++i) {
        QPixmap thumb = QPixmap::fromImage(
            sheet.copy(static_cast<int>(i) * thumbWidth, 0, thumbWidth, thumbHeight));
        thumb.setMask(thumb.createMaskFromColor(kTransparentKey));
        thumbs_[i] = thumb;
    }
    update();
}

int CMySliderCtrl::clamped(int value) const {
    value = std::clamp(value, min_, max_);
    return clamping_ ? std::clamp(value, allowedLow_, allowedHigh_) : value;
}

void CMySliderCtrl::setRange(int m) {
    min_ = m > 0 ? 0 : m < 0 ? m : 0;
    max_ = m > 0 ? m : m < 0 ? 0 : 1;
    allowedLow_ = std::clamp(allowedLow_, min_, max_);
    allowedHigh_ = std::clamp(allowedHigh_, min_, max_);
    const int before = value_;
    value_ = clamped(value_);
    if (value_ != before) {
        update();
    }
}

void CMySliderCtrl::setAllowedRange(int a) {
    allowedLow_ = std::clamp(std::min(a, 0), min_, max_);
    allowedHigh_ = std::clamp(std::max(a, 0), min_, max_);
    clamping_ = true;
    const int before = value_;
    value_ = clamped(value_);
    if (value_ != before) {
        update();
    }
}

void CMySliderCtrl::setValue(int value) {
    if (pressing_ || value == value_) {
        return; // the user's hand wins over the program's updates
    }
    value_ = clamping_ ? clamped(value) : value;
    update();
}

void CMySliderCtrl::setProgress(int value) {
    progress_ = value;
}

int CMySliderCtrl::pixelOf(int value) const {
    return span() == 0 ? 0 : (value - min_) * trackLength() / span() + thumbWidth_ / 2 + 1;
}

int CMySliderCtrl::thumbX() const {
    return span() == 0 ? 0 : trackLength() * value_ / span();
}

void CMySliderCtrl::changeValue(int value) {
    value = clamped(value);
    if (value != value_) {
        value_ = value;
        update();
    }
}

void CMySliderCtrl::drawStrip(QPainter& painter, int strip, int from, int to) const {
    if (to <= from) {
        return;
    }
    const qreal dpr = track_.devicePixelRatio();
    const int columnWidth = std::max(1, track_.width() - static_cast<int>(thumbWidth_ * dpr));
    const QRectF source(0, strip * thumbHeight_ * dpr, columnWidth, thumbHeight_ * dpr);
    painter.drawPixmap(QRectF(from, 0, to - from, height()), track_, source);
}

void CMySliderCtrl::paintEvent(QPaintEvent*) {
    if (track_.isNull()) {
        return;
    }
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    {
        QPainter painter(&buffer);
        const int low = pixelOf(allowedLow_);
        const int high = pixelOf(allowedHigh_);
        const int progress = pixelOf(progress_);
        if (!(low < high)) {
            drawStrip(painter, kStripEmpty, 0, width());
        } else if (progress_ != 0 && progress != 0) {
            drawStrip(painter, kStripFilled, 0, progress);
            drawStrip(painter, kStripRest, progress, width());
        } else {
            drawStrip(painter, kStripFilled, 0, width());
            drawStrip(painter, kStripEmpty, high, width());
        }
        painter.drawPixmap(thumbX(), 0, thumbs_[dragging_ ? kThumbDragging : kThumbNormal]);
    }
    QPainter(this).drawPixmap(0, 0, buffer); // one copy: no flicker
}

void CMySliderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    valueAtPress_ = value_;
    pressing_ = true;
    if (dragging_) {
        return;
    }
    update();
    const int x = static_cast<int>(event->position().x());
    const int thumb = thumbX();
    if (thumb < x && x < thumb + thumbWidth_) {
        dragging_ = true;
        dragOffset_ = x - thumb;
    } else if (span() != 0 && trackLength() > 0) {
        const int p = x - thumbWidth_ / 2;
        if (p >= 0 && p <= trackLength()) {
            // Right of the thumb the value rounds half a step up, so the thumb centres on the
            // cursor.
            const int half = x > thumb ? trackLength() / span() / 2 : 0;
            changeValue((p + half) * span() / trackLength());
        }
    }
    emit pressed(id_);
}

void CMySliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        if (!tracking_) {
            tracking_ = true;
            emit hovered(id_);
        }
        return;
    }
    const int d = static_cast<int>(event->position().x()) - dragOffset_;
    int value = 0;
    if (d > trackLength()) {
        value = max_;
    } else if (d < 0) {
        value = min_;
    } else {
        value =
            trackLength() == 0 ? min_ : span() * (d + trackLength() / span() / 2) / trackLength();
    }
    changeValue(value);
    emit dragged(id_);
}

void CMySliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    endPress();
}

// The mouse grab also ends without a release: the slider disabled or hidden, or its window
// deactivated while the button is held. A press left standing would ignore every later value,
// and the position slider would stop following playback.
void CMySliderCtrl::endPress() {
    if (!pressing_) {
        return;
    }
    pressing_ = false;
    if (dragging_) {
        dragging_ = false;
        update();
    }
    if (value_ != valueAtPress_) {
        emit released(id_);
        valueAtPress_ = value_;
    }
}

void CMySliderCtrl::hideEvent(QHideEvent* event) {
    endPress();
    QWidget::hideEvent(event);
}

void CMySliderCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        endPress();
    }
    QWidget::changeEvent(event);
}

bool CMySliderCtrl::event(QEvent* event) {
    // The window passes its deactivation down to its children; its activation change it keeps.
    if (event->type() == QEvent::WindowDeactivate) {
        endPress();
    }
    return QWidget::event(event);
}

void CMySliderCtrl::enterEvent(QEnterEvent*) {
    tracking_ = true;
    emit hovered(id_);
}

void CMySliderCtrl::leaveEvent(QEvent*) {
    tracking_ = false;
    emit left(id_);
}

} // namespace kivo::skin
