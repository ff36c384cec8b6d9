#include "skin/skin_button.h"

#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/text_fit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kivo::skin {

QRegion regionFromMask(const QImage& mask) {
    QRegion region;
    const QImage image = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        int runStart = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool inside = x < image.width() && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            if (inside && runStart < 0) {
                runStart = x;
            } else if (!inside && runStart >= 0) {
                region += QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    return region;
}

CxSkinButton::CxSkinButton(int controlId, Kind kind, QWidget* parent)
    : QAbstractButton(parent), id_(controlId), kind_(kind),
      textColor_(palette().color(QPalette::ButtonText)),
      activeTextColor_(palette().color(QPalette::ButtonText)),
      disabledTextColor_(palette().color(QPalette::Disabled, QPalette::ButtonText)) {
    setAttribute(Qt::WA_NoSystemBackground); // the pictures cover everything: no flicker
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true); // a move over the button after a click brings the hover back
    setFocusPolicy(Qt::TabFocus);
}

void CxSkinButton::setSkin(int normal, int pressed, int hover, int disabled, int mask) {
    const auto picture = [](int id) { return id != 0 ? resources::bitmap(id) : QPixmap(); };
    setPictures(picture(normal), picture(pressed), picture(hover),
                disabled != 0 ? picture(disabled) : picture(normal));
    region_ = QRegion();
    clearMask();
    if (mask != 0) {
        const QImage maskImage = resources::paintResource(resources::ResourceKind::Bitmap, mask);
        region_ = regionFromMask(maskImage);
        resize(maskImage.size());
        setMask(region_);
    }
}

void CxSkinButton::setPictures(const QPixmap& normal, const QPixmap& pressed, const QPixmap& hover,
                               const QPixmap& disabled) {
    normal_ = normal;
    pressed_ = pressed;
    hover_ = hover;
    disabled_ = disabled;
    update();
}

void CxSkinButton::setCheck(bool checked) {
    if (kind_ == Push) {
        return;
    }
    checked_ = checked;
    if (kind_ == Radio && checked) {
        uncheckGroup();
    }
    update();
}

void CxSkinButton::uncheckGroup() {
    if (parentWidget() == nullptr) {
        return;
    }
    for (auto* other : parentWidget()->findChildren<CxSkinButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->kind_ == Radio && other->group_ == group_ && other->checked_) {
            other->checked_ = false;
            other->update();
        }
    }
}

bool CxSkinButton::hitButton(const QPoint& pos) const {
    return region_.isEmpty() ? rect().contains(pos) : region_.contains(pos);
}

void CxSkinButton::drawPicture(QPainter& painter, const QPixmap& picture) {
    painter.drawPixmap(QPoint(0, 0), picture); // unscaled, clipped to the button
}

void CxSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!region_.isEmpty()) {
        painter.setClipRegion(region_);
    }
    const QColor face = resources::palette::kPanel;
    QColor caption = textColor_;
    if (!isEnabled()) {
        if (!disabled_.isNull()) {
            drawPicture(painter, disabled_);
        } else {
            painter.fillRect(rect(), face);
        }
        caption = greyWhenDisabled_ ? disabledTextColor_ : textColor_;
    } else if (isDown() || checked_) {
        if (!pressed_.isNull()) {
            caption = activeTextColor_;
            emit drawnActive(id_);
            drawPicture(painter, pressed_);
        } else {
            painter.fillRect(rect(), face);
        }
    } else if (!normal_.isNull()) {
        if (hovering_ && !hover_.isNull()) {
            caption = activeTextColor_;
            emit drawnActive(id_);
            drawPicture(painter, hover_);
        } else {
            emit drawnIdle(id_);
            drawPicture(painter, normal_);
        }
    } else {
        painter.fillRect(rect(), face);
    }
    lastCaptionColor_ = caption;
    if (!text().isEmpty()) {
        painter.setPen(caption);
        const QRect area = captionArea();
        const int flags = textFormat_ == 0 ? Qt::AlignCenter : textFormat_;
        painter.setFont(captionFont());
        painter.drawText(area, flags | Qt::TextSingleLine, shownCaption());
    }
}

QRect CxSkinButton::captionArea() const {
    return rect().adjusted(2, textOffset_, -2, 0);
}

QSize CxSkinButton::captionRoom() const {
    // Two pixels more on each side keep the caption off the picture's rounded border.
    constexpr int kBorderClearance = 2;
    return captionArea().adjusted(kBorderClearance, 0, -kBorderClearance, 0).size();
}

QString CxSkinButton::shownCaption() const {
    // Leading spaces make room for a mark some pictures carry; where the caption would have to
    // shrink for them, the words keep their size instead.
    const QString full = text();
    if (fittedFont(font(), {full}, captionRoom()) == font()) {
        return full;
    }
    const QString trimmed = full.trimmed();
    return trimmed.isEmpty() ? full : trimmed;
}

QFont CxSkinButton::captionFont() const {
    return fittedFont(font(), {shownCaption()}, captionRoom());
}

void CxSkinButton::enterEvent(QEnterEvent* event) {
    if (!isDown() && !hovering_) {
        hovering_ = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CxSkinButton::leaveEvent(QEvent* event) {
    emit drawnIdle(id_);
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && hovering_) {
        hovering_ = false;
    }
    QAbstractButton::mousePressEvent(event);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* event) {
    if (!isDown() && !(event->buttons() & Qt::LeftButton) && !hovering_) {
        hovering_ = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && kind_ != Push && isDown() &&
        hitButton(event->position().toPoint())) {
        setCheck(kind_ == Check ? !checked_ : true);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && kind_ != Push && !event->isAutoRepeat()) {
        setCheck(kind_ == Check ? !checked_ : true);
    }
    QAbstractButton::keyPressEvent(event);
}

void CxSkinButton::focusOutEvent(QFocusEvent* event) {
    setDown(false);
    QAbstractButton::focusOutEvent(event);
}

} // namespace kivo::skin
