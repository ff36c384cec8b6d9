#include "skin/skin_static.h"

#include "resources/skin_palette.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo::skin {

CSkinStatic::CSkinStatic(int controlId, QWidget* parent) : QWidget(parent), id_(controlId) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSkinStatic::setText(const QString& text) {
    text_ = text;
    update();
}

void CSkinStatic::setTransparent(bool on) {
    transparent_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

QFont CSkinStatic::drawingFont() const {
    if (font_) {
        return *font_;
    }
    QFont made(resources::koreanFontFamily());
    made.setPixelSize(fontHeight_);
    made.setBold(bold_);
    return made;
}

void CSkinStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_) {
        painter.fillRect(rect(), background_);
    }
    painter.setFont(drawingFont());
    painter.setPen(textColor_);
    painter.drawText(rect(), format_, text_);
}

void CSkinStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked(id_);
    }
    QWidget::mousePressEvent(event);
}

} // namespace kivo::skin
