#include "app/main_buttons.h"

#include "resources/skin_palette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kivo::app {

namespace {

namespace pal = resources::palette;

enum State { kNormal, kPressed, kHover, kDisabled };

QColor inkOf(int state) {
    switch (state) {
    case kPressed:
    case kHover:
        return pal::kHighlight;
    case kDisabled:
        return QColor(85, 85, 85);
    default:
        return QColor(205, 205, 205);
    }
}

void face(QPainter& p, const QRectF& r, int state, Glyph glyph) {
    const bool flat = glyph == Glyph::None;
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    const QColor top = state == kPressed ? QColor(30, 30, 30) : QColor(66, 66, 66);
    const QColor bottom = state == kPressed ? QColor(52, 52, 52) : QColor(36, 36, 36);
    fill.setColorAt(0, flat ? QColor(45, 45, 45) : top);
    fill.setColorAt(1, flat ? QColor(30, 30, 30) : bottom);
    p.setPen(QPen(state == kHover ? pal::kActiveCaption : pal::kEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void triangle(QPainter& p, QPointF tip, double w, double h, bool right) {
    QPainterPath path;
    const double back = right ? tip.x() - w : tip.x() + w;
    path.moveTo(tip);
    path.lineTo(back, tip.y() - h / 2);
    path.lineTo(back, tip.y() + h / 2);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
}

void bar(QPainter& p, double x, double cy, double h) {
    p.fillRect(QRectF(x, cy - h / 2, 1.6, h), p.pen().color());
}

void flag(QPainter& p, QPointF at) {
    QPainterPath f;
    f.moveTo(at);
    f.lineTo(at.x() + 5, at.y() + 2);
    f.lineTo(at.x(), at.y() + 4);
    f.closeSubpath();
    p.fillPath(f, p.pen().color());
    p.drawLine(at, QPointF(at.x(), at.y() + 8));
}

void smallText(QPainter& p, const QRectF& r, const QString& text) {
    QFont font(resources::skinFontFamily());
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, text);
}

void drawGlyph(QPainter& p, Glyph glyph, const QRectF& r, int state) {
    const QColor ink = inkOf(state);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Folder: {
        QPainterPath f;
        f.moveTo(c.x() - 9, c.y() - 5);
        f.lineTo(c.x() - 3, c.y() - 5);
        f.lineTo(c.x() - 1, c.y() - 3);
        f.lineTo(c.x() + 9, c.y() - 3);
        f.lineTo(c.x() + 9, c.y() + 6);
        f.lineTo(c.x() - 9, c.y() + 6);
        f.closeSubpath();
        p.drawPath(f);
        break;
    }
    case Glyph::Map: {
        QPainterPath pin;
        pin.addEllipse(QPointF(c.x(), c.y() - 2), 4.5, 4.5);
        p.drawPath(pin);
        p.drawLine(QPointF(c.x() - 3, c.y() + 1.5), QPointF(c.x(), c.y() + 7));
        p.drawLine(QPointF(c.x() + 3, c.y() + 1.5), QPointF(c.x(), c.y() + 7));
        p.drawEllipse(QPointF(c.x(), c.y() - 2), 1.2, 1.2);
        break;
    }
    case Glyph::Capture:
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 5, 18, 12), 2, 2);
        p.drawEllipse(QPointF(c.x(), c.y() + 1), 3.5, 3.5);
        p.drawLine(QPointF(c.x() - 3, c.y() - 5), QPointF(c.x() - 1, c.y() - 8));
        p.drawLine(QPointF(c.x() - 1, c.y() - 8), QPointF(c.x() + 3, c.y() - 8));
        p.drawLine(QPointF(c.x() + 3, c.y() - 8), QPointF(c.x() + 4, c.y() - 5));
        break;
    case Glyph::Print:
        p.drawRect(QRectF(c.x() - 5, c.y() - 8, 10, 5));
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 3, 18, 7), 1.5, 1.5);
        p.drawRect(QRectF(c.x() - 5, c.y() + 1, 10, 7));
        break;
    case Glyph::FullScreen:
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF k(c.x() + sx * 9, c.y() + sy * 6);
                p.drawLine(k, QPointF(k.x() - sx * 5, k.y()));
                p.drawLine(k, QPointF(k.x(), k.y() - sy * 4));
            }
        }
        break;
    case Glyph::Setup: {
        p.drawEllipse(c, 4, 4);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, -5.5), QPointF(0, -8));
            p.restore();
        }
        break;
    }
    case Glyph::About:
        p.drawEllipse(c, 8, 8);
        p.drawLine(QPointF(c.x(), c.y() - 1), QPointF(c.x(), c.y() + 4.5));
        p.drawPoint(QPointF(c.x(), c.y() - 4));
        break;
    case Glyph::Minimise:
        p.drawLine(QPointF(c.x() - 5, c.y() + 3), QPointF(c.x() + 5, c.y() + 3));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
        p.drawLine(QPointF(c.x() - 4, c.y() + 4), QPointF(c.x() + 4, c.y() - 4));
        break;
    case Glyph::KindOn:
    case Glyph::KindOff: {
        const QRectF box(r.left() + 6, c.y() - 5, 10, 10);
        p.drawRect(box);
        if (glyph == Glyph::KindOn) {
            p.setPen(QPen(state == kDisabled ? ink : pal::kHighlight, 1.8, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(box.left() + 2, box.center().y()),
                       QPointF(box.left() + 4.5, box.bottom() - 2));
            p.drawLine(QPointF(box.left() + 4.5, box.bottom() - 2),
                       QPointF(box.right() - 1.5, box.top() + 2));
        }
        break;
    }
    case Glyph::Ascending:
    case Glyph::Descending: {
        const bool up = glyph == Glyph::Ascending;
        p.drawLine(QPointF(c.x() - 3, c.y() - 6), QPointF(c.x() - 3, c.y() + 6));
        const double tipY = up ? c.y() - 6 : c.y() + 6;
        const double dy = up ? 3 : -3;
        p.drawLine(QPointF(c.x() - 3, tipY), QPointF(c.x() - 6, tipY + dy));
        p.drawLine(QPointF(c.x() - 3, tipY), QPointF(c.x(), tipY + dy));
        for (int i = 0; i < 3; ++i) {
            const double w = up ? 2 + i * 2 : 6 - i * 2;
            p.drawLine(QPointF(c.x() + 2, c.y() - 4 + i * 4),
                       QPointF(c.x() + 2 + w, c.y() - 4 + i * 4));
        }
        break;
    }
    case Glyph::Slower:
        triangle(p, QPointF(c.x() - 5, c.y()), 5, 7, false);
        triangle(p, QPointF(c.x(), c.y()), 5, 7, false);
        break;
    case Glyph::Faster:
        triangle(p, QPointF(c.x() + 5, c.y()), 5, 7, true);
        triangle(p, QPointF(c.x(), c.y()), 5, 7, true);
        break;
    case Glyph::PreviousFile:
        bar(p, c.x() - 6, c.y(), 8);
        triangle(p, QPointF(c.x() - 4, c.y()), 5, 8, false);
        triangle(p, QPointF(c.x() + 1, c.y()), 5, 8, false);
        break;
    case Glyph::NextFile:
        triangle(p, QPointF(c.x() - 1, c.y()), 5, 8, true);
        triangle(p, QPointF(c.x() + 4, c.y()), 5, 8, true);
        bar(p, c.x() + 4.5, c.y(), 8);
        break;
    case Glyph::PreviousBookmark:
        triangle(p, QPointF(c.x() - 6, c.y()), 4, 7, false);
        flag(p, QPointF(c.x() - 1, c.y() - 4));
        break;
    case Glyph::NextBookmark:
        flag(p, QPointF(c.x() - 4, c.y() - 4));
        triangle(p, QPointF(c.x() + 7, c.y()), 4, 7, true);
        break;
    case Glyph::Back5:
        triangle(p, QPointF(c.x() - 7, c.y()), 4, 7, false);
        smallText(p, r.adjusted(6, 0, 0, 0), QStringLiteral("5"));
        break;
    case Glyph::Forward5:
        smallText(p, r.adjusted(0, 0, -6, 0), QStringLiteral("5"));
        triangle(p, QPointF(c.x() + 7, c.y()), 4, 7, true);
        break;
    case Glyph::Play:
        triangle(p, QPointF(c.x() + 4, c.y()), 8, 9, true);
        break;
    case Glyph::Pause:
        p.fillRect(QRectF(c.x() - 4, c.y() - 4.5, 2.5, 9), ink);
        p.fillRect(QRectF(c.x() + 1.5, c.y() - 4.5, 2.5, 9), ink);
        break;
    case Glyph::Sound:
    case Glyph::NoSound: {
        QPainterPath s;
        s.moveTo(c.x() - 7, c.y() - 2);
        s.lineTo(c.x() - 4, c.y() - 2);
        s.lineTo(c.x(), c.y() - 5);
        s.lineTo(c.x(), c.y() + 5);
        s.lineTo(c.x() - 4, c.y() + 2);
        s.lineTo(c.x() - 7, c.y() + 2);
        s.closeSubpath();
        p.fillPath(s, ink);
        if (glyph == Glyph::Sound) {
            p.drawArc(QRectF(c.x() - 2, c.y() - 3, 6, 6), -60 * 16, 120 * 16);
            p.drawArc(QRectF(c.x() - 3, c.y() - 6, 12, 12), -60 * 16, 120 * 16);
        } else {
            p.drawLine(QPointF(c.x() + 2, c.y() - 3), QPointF(c.x() + 7, c.y() + 3));
            p.drawLine(QPointF(c.x() + 2, c.y() + 3), QPointF(c.x() + 7, c.y() - 3));
        }
        break;
    }
    case Glyph::Memo:
        p.drawLine(QPointF(c.x() - 5, c.y() + 6), QPointF(c.x() + 5, c.y() - 4));
        p.drawLine(QPointF(c.x() + 5, c.y() - 4), QPointF(c.x() + 7, c.y() - 2));
        p.drawLine(QPointF(c.x() + 7, c.y() - 2), QPointF(c.x() - 3, c.y() + 8));
        p.drawLine(QPointF(c.x() - 3, c.y() + 8), QPointF(c.x() - 6, c.y() + 8.5));
        p.drawLine(QPointF(c.x() - 6, c.y() + 8.5), QPointF(c.x() - 5, c.y() + 6));
        break;
    }
}

} // namespace

ButtonPictures buttonPictures(Glyph glyph, QSize size) {
    const qreal dpr = qGuiApp != nullptr && qGuiApp->primaryScreen() != nullptr
                          ? qGuiApp->primaryScreen()->devicePixelRatio()
                          : 1.0;
    ButtonPictures pictures;
    for (int state = kNormal; state <= kDisabled; ++state) {
        QPixmap pixmap(size * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), QSizeF(size));
        face(p, r, state, glyph);
        drawGlyph(p, glyph, r, state);
        pictures[static_cast<std::size_t>(state)] = pixmap;
    }
    return pictures;
}

} // namespace kivo::app
