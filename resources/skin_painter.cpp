#include "resources/skin_painter.h"

#include "resources/bitmap_ids.h"
#include "resources/skin_palette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace kivo::resources {
namespace {

constexpr double kPi = 3.141592653589793;

// Glyphs of the small 24 x 16 buttons.
enum Glyph { Plus, Minus, Cross, Ring };

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A rounded face with a soft top light: the shape every button of the skin shares.
void face(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, double radius,
          const QColor& edge) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Face colours of a button state: 0 normal, 1 pressed, 2 hover, 3 disabled.
void stateFace(QPainter& p, const QRectF& r, int state, double radius) {
    switch (state) {
    case 1:
        face(p, r, QColor(24, 24, 24), QColor(48, 48, 48), radius, palette::kActiveCaption);
        break;
    case 2:
        face(p, r, QColor(78, 78, 78), QColor(46, 46, 46), radius, QColor(120, 120, 120));
        break;
    case 3:
        face(p, r, QColor(40, 40, 40), QColor(34, 34, 34), radius, QColor(52, 52, 52));
        break;
    default:
        face(p, r, QColor(62, 62, 62), QColor(36, 36, 36), radius, QColor(82, 82, 82));
    }
}

QFont skinFont(double pixelSize, bool bold) {
    QFont f(skinFontFamily());
    f.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
    f.setBold(bold);
    return f;
}

} // namespace

SkinPainter::SkinPainter(QImage& image, const ResourceInfo& info)
    : p_(&image), info_(info), r_(QPointF(0, 0), QSizeF(info.size)) {
    p_.setRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::TextAntialiasing);
}

void SkinPainter::paint() {
    switch (info_.kind) {
    case ResourceKind::Bitmap:
        paintBitmap();
        break;
    case ResourceKind::Icon:
        windowIcon();
        break;
    case ResourceKind::Png:
        logo();
        break;
    case ResourceKind::File:
        paintFile();
        break;
    }
}

void SkinPainter::paintBitmap() {
    const int id = info_.id;
    if (id >= kFirstNeedle && id < kFirstNeedle + 2 * kNeedleCount) {
        needle((id - kFirstNeedle) / 2);
        return;
    }
    using B = Bitmap;
    const auto state = [id](B first) { return id - resources::id(first); };
    switch (static_cast<B>(id)) {
    case B::MainBackground:
        mainBackground();
        return;
    case B::SetupBackground:
    case B::SmallMapBackground:
    case B::LargeMapBackground:
    case B::MemoBackground:
    case B::AboutBackground:
    case B::BoxBackgroundWithoutButtons:
    case B::SecondVideoBackground:
    case B::SecondVideoBackgroundZoomed:
        windowBackground(false);
        return;
    case B::PickerBackground:
        pickerBackground();
        return;
    case B::BoxBackground:
        windowBackground(true);
        return;
    case B::ScrollSkin:
        scrollSkin();
        return;
    case B::SliderThumbs:
        sliderThumbs();
        return;
    case B::PositionTrack:
    case B::LevelTrack:
        sliderTrack(id == resources::id(B::PositionTrack));
        return;
    case B::NormalIcons:
        kindIcons(palette::kNormalGreen, 'C');
        return;
    case B::EventIcons:
        kindIcons(palette::kEventRed, 'E');
        return;
    case B::ParkingIcons:
        kindIcons(palette::kParkingBlue, 'P');
        return;
    case B::CollapseNormal:
    case B::CollapsePressed:
    case B::CollapseHover:
        smallButton(state(B::CollapseNormal), Minus);
        return;
    case B::AboutCloseNormal:
    case B::AboutClosePressed:
    case B::AboutCloseHover:
        smallButton(state(B::AboutCloseNormal), Cross);
        return;
    case B::ZoomNormal:
        smallButton(0, Plus);
        return;
    case B::CloseNormal:
    case B::ClosePressed:
    case B::CloseHover:
        smallButton(state(B::CloseNormal), Cross);
        return;
    case B::ReopenNormal:
    case B::ReopenPressed:
    case B::ReopenHover:
        smallButton(state(B::ReopenNormal), Ring);
        return;
    case B::BookmarkSet:
    case B::BookmarkSetActive:
        marker(true, state(B::BookmarkSet));
        return;
    case B::BookmarkUnset:
    case B::BookmarkUnsetActive:
        marker(false, state(B::BookmarkUnset));
        return;
    case B::BookmarkSetMask:
    case B::BookmarkUnsetMask:
        markerMask();
        return;
    case B::LockedNormal:
    case B::LockedPressed:
    case B::LockedHover:
        padlock(true, state(B::LockedNormal));
        return;
    case B::UnlockedNormal:
    case B::UnlockedPressed:
    case B::UnlockedHover:
        padlock(false, state(B::UnlockedNormal));
        return;
    case B::IconCar:
    case B::IconLoading:
    case B::IconWarning:
    case B::IconQuestion:
        boxIcon(state(B::IconCar));
        return;
    case B::BoxButtonNormal:
    case B::BoxButtonPressed:
    case B::BoxButtonHover:
        boxButton(state(B::BoxButtonNormal));
        return;
    case B::AboutAddress:
        p_.fillRect(r_, palette::kWindow);
        return;
    case B::CameraTitle:
        cameraTitle();
        return;
    case B::PickerDisabled:
    case B::PickerNormal:
    case B::PickerPressed:
    case B::PickerHover:
        pickerButton(state(B::PickerDisabled));
        return;
    }
}

void SkinPainter::windowBackground(bool withButtonBar) {
    // Flat, so the text lines' own window-coloured backgrounds sit on it unseen.
    p_.fillRect(r_, palette::kWindow);
    p_.setPen(QPen(palette::kEdge, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(r_.adjusted(0.5, 0.5, -0.5, -0.5));
    // A thin warm line under the title area, the skin's signature.
    p_.setPen(QPen(palette::kActiveCaption, 1));
    p_.drawLine(QPointF(1, 26.5), QPointF(r_.width() - 1, 26.5));
    if (withButtonBar) {
        p_.setPen(QPen(palette::kEdge, 1));
        p_.drawLine(QPointF(8, r_.height() - 40.5), QPointF(r_.width() - 8, r_.height() - 40.5));
    }
}

void SkinPainter::pickerBackground() {
    // No title: the pickers are a column of buttons, and a taller picker stretches the middle.
    p_.fillRect(r_, palette::kWindow);
    p_.setPen(QPen(palette::kEdge, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(r_.adjusted(0.5, 0.5, -0.5, -0.5));
}

void SkinPainter::mainBackground() {
    windowBackground(false);
    const auto panel = [&](QRectF r) {
        p_.setPen(QPen(palette::kEdge, 1));
        p_.setBrush(QColor(18, 18, 18));
        p_.drawRoundedRect(r.adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
    };
    p_.setBrush(palette::kPanel);
    p_.setPen(Qt::NoPen);
    p_.drawRoundedRect(QRectF(819, 312, 198, 282), 4, 4); // drive data column
    p_.drawRoundedRect(QRectF(4, 494, 810, 102), 4, 4);   // transport and graph area
    panel({10, 42, 800, 450});                            // video
    panel({819, 73, 198, 234});                           // recording list
    panel({824, 343, 188, 47});                           // memo
    panel({90, 521, 720, 43});                            // graph strip
}

void SkinPainter::scrollSkin() {
    const double c = r_.width() / 9;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
            const QRectF cell(col * c, row * c, c, c);
            const bool track = col == 3 || col == 7 || col == 8;
            if (track) {
                p_.fillRect(cell, row == 2 ? QColor(30, 30, 30) : QColor(22, 22, 22));
                continue;
            }
            stateFace(p_, cell.adjusted(1, 1, -1, -1), row == 0 ? 0 : row == 1 ? 2 : 1, 2);
            const QColor ink = row == 0 ? palette::kGreyText : palette::kHighlight;
            p_.setPen(Qt::NoPen);
            p_.setBrush(ink);
            const QPointF m = cell.center();
            const double s = c * 0.22;
            QPolygonF arrow;
            switch (col) {
            case 0: // up
                arrow << QPointF(m.x(), m.y() - s) << QPointF(m.x() + s, m.y() + s * 0.6)
                      << QPointF(m.x() - s, m.y() + s * 0.6);
                break;
            case 1: // down
                arrow << QPointF(m.x(), m.y() + s) << QPointF(m.x() + s, m.y() - s * 0.6)
                      << QPointF(m.x() - s, m.y() - s * 0.6);
                break;
            case 4: // left
                arrow << QPointF(m.x() - s, m.y()) << QPointF(m.x() + s * 0.6, m.y() - s)
                      << QPointF(m.x() + s * 0.6, m.y() + s);
                break;
            case 5: // right
                arrow << QPointF(m.x() + s, m.y()) << QPointF(m.x() - s * 0.6, m.y() - s)
                      << QPointF(m.x() - s * 0.6, m.y() + s);
                break;
            default: // thumbs: a grip of three lines
                p_.setPen(QPen(ink, 1));
                for (int i = -1; i <= 1; ++i) {
                    const double o = i * 2.5;
                    if (col == 2) {
                        p_.drawLine(QPointF(m.x() - 3, m.y() + o), QPointF(m.x() + 3, m.y() + o));
                    } else {
                        p_.drawLine(QPointF(m.x() + o, m.y() - 3), QPointF(m.x() + o, m.y() + 3));
                    }
                }
                continue;
            }
            p_.drawPolygon(arrow);
        }
    }
}

void SkinPainter::sliderThumbs() {
    // Magenta is transparent for the slider; slot 0 is never drawn.
    p_.fillRect(r_, QColor(255, 0, 255));
    p_.setRenderHint(QPainter::Antialiasing, false);
    for (int slot = 1; slot <= 3; ++slot) {
        const QRectF t(slot * 8 + 1, 1, 6, 12);
        const QColor top = slot == 2 ? palette::kHighlight : QColor(220, 220, 220);
        const QColor bottom = slot == 2 ? palette::kActiveCaption : QColor(150, 150, 150);
        QLinearGradient g(t.topLeft(), t.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p_.setPen(QPen(QColor(20, 20, 20), 1));
        p_.setBrush(g);
        p_.drawRect(t);
    }
}

void SkinPainter::sliderTrack(bool position) {
    // Four strips of 14: not drawn, empty track, filled part, rest of the track.
    const double h = r_.height() / 4;
    const QColor fill = position ? palette::kActiveCaption : palette::kHighlight;
    for (int strip = 1; strip < 4; ++strip) {
        const QRectF s(0, strip * h, r_.width(), h);
        const QRectF groove(s.left(), s.center().y() - 2, s.width(), 4);
        p_.fillRect(s, palette::kPanel);
        p_.fillRect(groove, strip == 2 ? fill : QColor(16, 16, 16));
        p_.fillRect(QRectF(groove.left(), groove.bottom(), groove.width(), 1), QColor(70, 70, 70));
    }
}

void SkinPainter::kindIcons(QColor colour, QChar letter) {
    // Image i: odd row (1), playing (2), selected (4), as the list adds them up.
    for (int i = 0; i < 8; ++i) {
        const QRectF cell(i * 16, 0, 16, 20);
        const bool odd = i & 1;
        const bool playing = i & 2;
        const bool selected = i & 4;
        p_.fillRect(cell, selected ? palette::kSelected : odd ? palette::kRaised : Qt::black);
        const QRectF badge = QRectF(cell.left() + 2, cell.top() + 4, 12, 12);
        p_.setPen(Qt::NoPen);
        p_.setBrush(playing ? colour.lighter(130) : colour.darker(playing ? 100 : 115));
        p_.drawRoundedRect(badge, 3, 3);
        p_.setPen(playing ? Qt::white : QColor(235, 235, 235));
        p_.setFont(skinFont(9, true));
        p_.drawText(badge, Qt::AlignCenter, letter);
    }
}

void SkinPainter::smallButton(int state, int glyph) {
    stateFace(p_, r_.adjusted(1, 1, -1, -1), state, 3);
    const QColor ink = state == 0 ? palette::kGreyText : palette::kHighlight;
    p_.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p_.setBrush(Qt::NoBrush);
    const QPointF m = r_.center();
    switch (glyph) {
    case Plus:
        p_.drawLine(QPointF(m.x() - 4, m.y()), QPointF(m.x() + 4, m.y()));
        p_.drawLine(QPointF(m.x(), m.y() - 4), QPointF(m.x(), m.y() + 4));
        break;
    case Minus:
        p_.drawLine(QPointF(m.x() - 4, m.y()), QPointF(m.x() + 4, m.y()));
        break;
    case Cross:
        p_.drawLine(QPointF(m.x() - 3.5, m.y() - 3.5), QPointF(m.x() + 3.5, m.y() + 3.5));
        p_.drawLine(QPointF(m.x() - 3.5, m.y() + 3.5), QPointF(m.x() + 3.5, m.y() - 3.5));
        break;
    default:
        p_.drawEllipse(m, 4, 4);
    }
}

void SkinPainter::marker(bool set, int state) {
    // A flag pin on the graph strip; the mask keeps clicks on the pin itself.
    p_.fillRect(r_, palette::kPanel);
    QPainterPath pin;
    pin.moveTo(0.5, 0.5);
    pin.lineTo(8.5, 0.5);
    pin.lineTo(8.5, 7);
    pin.lineTo(4.5, 12.5);
    pin.lineTo(0.5, 7);
    pin.closeSubpath();
    const QColor colour = set ? palette::kHighlight : QColor(110, 110, 110);
    p_.setPen(Qt::NoPen);
    p_.setBrush(state == 0 ? colour : colour.lighter(135));
    p_.drawPath(pin);
}

void SkinPainter::markerMask() {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.fillRect(r_, Qt::white);
    QPolygonF pin;
    pin << QPointF(0, 0) << QPointF(9, 0) << QPointF(9, 7) << QPointF(4.5, 13) << QPointF(0, 7);
    p_.setPen(Qt::NoPen);
    p_.setBrush(Qt::black);
    p_.drawPolygon(pin);
}

void SkinPainter::padlock(bool locked, int state) {
    stateFace(p_, r_.adjusted(1, 1, -1, -1), state, 4);
    const QColor ink = state == 0 ? palette::kGreyText : palette::kHighlight;
    const QRectF body(r_.center().x() - 7, r_.center().y() - 2, 14, 10);
    p_.setPen(QPen(ink, 2));
    p_.setBrush(Qt::NoBrush);
    const double shift = locked ? 0 : 5;
    p_.drawArc(QRectF(body.left() + 2 + shift, body.top() - 8, 10, 14), 0, 180 * 16);
    p_.setPen(Qt::NoPen);
    p_.setBrush(ink);
    p_.drawRoundedRect(body, 2, 2);
}

void SkinPainter::boxIcon(int which) {
    p_.fillRect(r_, palette::kWindow);
    const QPointF m = r_.center();
    const QColor ink = palette::kHighlight;
    p_.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(Qt::NoBrush);
    switch (which) {
    case 0: { // car
        QPainterPath body;
        body.moveTo(m.x() - 20, m.y() + 6);
        body.lineTo(m.x() - 20, m.y() - 1);
        body.lineTo(m.x() - 12, m.y() - 3);
        body.lineTo(m.x() - 6, m.y() - 12);
        body.lineTo(m.x() + 8, m.y() - 12);
        body.lineTo(m.x() + 14, m.y() - 3);
        body.lineTo(m.x() + 20, m.y() - 1);
        body.lineTo(m.x() + 20, m.y() + 6);
        body.closeSubpath();
        p_.drawPath(body);
        p_.setBrush(palette::kWindow);
        p_.drawEllipse(QPointF(m.x() - 11, m.y() + 7), 4.5, 4.5);
        p_.drawEllipse(QPointF(m.x() + 11, m.y() + 7), 4.5, 4.5);
        break;
    }
    case 1: { // loading: a ring of dots, brightest first
        p_.setPen(Qt::NoPen);
        for (int i = 0; i < 10; ++i) {
            const double a = 2 * kPi * i / 10;
            p_.setBrush(mix(palette::kHighlight, palette::kWindow, i / 11.0));
            p_.drawEllipse(QPointF(m.x() + 15 * std::sin(a), m.y() - 15 * std::cos(a)), 3, 3);
        }
        break;
    }
    case 2: { // warning triangle
        QPolygonF t;
        t << QPointF(m.x(), m.y() - 18) << QPointF(m.x() + 20, m.y() + 16)
          << QPointF(m.x() - 20, m.y() + 16);
        p_.drawPolygon(t);
        p_.drawLine(QPointF(m.x(), m.y() - 7), QPointF(m.x(), m.y() + 5));
        p_.drawPoint(QPointF(m.x(), m.y() + 10.5));
        break;
    }
    default: { // question
        p_.drawEllipse(m, 19, 19);
        p_.setFont(skinFont(26, true));
        p_.setPen(ink);
        p_.drawText(r_, Qt::AlignCenter, "?");
    }
    }
}

void SkinPainter::boxButton(int state) {
    stateFace(p_, r_.adjusted(1, 1, -1, -1), state == 0 ? 0 : state == 1 ? 1 : 2, 4);
}

void SkinPainter::pickerButton(int state) {
    const int faceState = state == 0 ? 3 : state == 1 ? 0 : state == 2 ? 1 : 2;
    stateFace(p_, r_.adjusted(0, 1, 0, -1), faceState, 3);
}

void SkinPainter::cameraTitle() {
    face(p_, r_.adjusted(0, 0, 0, 0), QColor(58, 58, 58), QColor(30, 30, 30), 4, palette::kEdge);
}

void SkinPainter::needle(int position) {
    // The gauge: 0 to 220 over a 240-degree arc; one needle image per 2.5 of the unit.
    p_.fillRect(r_, palette::kPanel);
    const QPointF c(r_.width() / 2, 62);
    const double radius = 50;
    constexpr double kStart = 210; // degrees, counter-clockwise from east
    constexpr double kSweep = 240;
    p_.setPen(QPen(QColor(70, 70, 70), 6, Qt::SolidLine, Qt::FlatCap));
    p_.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius),
               static_cast<int>((kStart - kSweep) * 16), static_cast<int>(kSweep * 16));
    for (int tick = 0; tick <= 22; ++tick) {
        const double a = (kStart - kSweep * tick / 22.0) * kPi / 180;
        const double inner = tick % 2 == 0 ? radius - 10 : radius - 6;
        p_.setPen(QPen(tick % 2 == 0 ? QColor(200, 200, 200) : palette::kGreyText,
                       tick % 2 == 0 ? 1.6 : 1));
        p_.drawLine(
            QPointF(c.x() + inner * std::cos(a), c.y() - inner * std::sin(a)),
            QPointF(c.x() + (radius - 2) * std::cos(a), c.y() - (radius - 2) * std::sin(a)));
        if (tick % 4 == 0) {
            p_.setFont(skinFont(8, false));
            p_.setPen(palette::kGreyText);
            const double tr = radius - 19;
            p_.drawText(QRectF(c.x() + tr * std::cos(a) - 12, c.y() - tr * std::sin(a) - 6, 24, 12),
                        Qt::AlignCenter, QString::number(tick * 10));
        }
    }
    const double fraction = std::min(1.0, (position + 1) * 2.5 / 220.0);
    const double a = (kStart - kSweep * (position == 0 ? 0 : fraction)) * kPi / 180;
    p_.setPen(QPen(palette::kActiveCaption, 3, Qt::SolidLine, Qt::RoundCap));
    p_.drawLine(c, QPointF(c.x() + (radius - 8) * std::cos(a), c.y() - (radius - 8) * std::sin(a)));
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(200, 200, 200));
    p_.drawEllipse(c, 4, 4);
}

void SkinPainter::logo() {
    p_.setFont(skinFont(13, true));
    p_.setPen(palette::kHighlight);
    p_.drawText(r_, Qt::AlignLeft | Qt::AlignVCenter, "KIVO");
    const int kivo = p_.fontMetrics().horizontalAdvance("KIVO ");
    p_.setPen(QColor(220, 220, 220));
    p_.drawText(r_.adjusted(kivo, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, "VIEWER");
}

void SkinPainter::windowIcon() {
    face(p_, r_.adjusted(1, 1, -1, -1), QColor(60, 60, 60), QColor(20, 20, 20), 7, palette::kEdge);
    p_.setPen(Qt::NoPen);
    p_.setBrush(palette::kHighlight);
    p_.drawEllipse(QRectF(7, 9, 14, 14));
    p_.setBrush(palette::kWindow);
    p_.drawEllipse(QRectF(11, 13, 6, 6));
    p_.setBrush(palette::kActiveCaption);
    QPolygonF lens;
    lens << QPointF(21, 12) << QPointF(27, 9) << QPointF(27, 23) << QPointF(21, 20);
    p_.drawPolygon(lens);
}

void SkinPainter::mapButton(int id) {
    const QRectF b = r_.adjusted(1, 1, -1, -1);
    p_.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p_.setBrush(QColor(255, 255, 255, 230));
    p_.drawRoundedRect(b, 4, 4);
    p_.setPen(QPen(QColor(60, 60, 60), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(Qt::NoBrush);
    const QPointF m = b.center();
    const double s = b.width() * 0.28;
    switch (id) {
    case 202: // large map: outward corners
    case 209: // small map: inward corners
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF corner(m.x() + sx * s, m.y() + sy * s);
                const double d = id == 202 ? -s * 0.6 : s * 0.6;
                p_.drawLine(corner, QPointF(corner.x() + sx * d, corner.y()));
                p_.drawLine(corner, QPointF(corner.x(), corner.y() + sy * d));
            }
        }
        break;
    case 203:
    case 204:
        p_.setFont(skinFont(b.height() * 0.6, true));
        p_.setPen(id == 203 ? QColor(30, 110, 220) : QColor(52, 168, 83));
        p_.drawText(b, Qt::AlignCenter, id == 203 ? "D" : "G");
        break;
    case 205: // road map: a road
        p_.drawLine(QPointF(m.x() - s, m.y() + s), QPointF(m.x() + s, m.y() - s));
        p_.drawLine(QPointF(m.x() - s * 0.2, m.y() + s), QPointF(m.x() + s, m.y() - s * 0.2));
        break;
    case 206: // satellite
        p_.drawEllipse(m, s * 0.5, s * 0.5);
        p_.drawLine(QPointF(m.x() - s, m.y() - s), QPointF(m.x() + s, m.y() + s));
        break;
    case 207:
    case 208: // follow the marker: a target, struck through when off
        p_.drawEllipse(m, s, s);
        p_.drawEllipse(m, s * 0.3, s * 0.3);
        if (id == 207) {
            p_.setPen(QPen(palette::kEventRed, 2));
            p_.drawLine(QPointF(m.x() - s, m.y() + s), QPointF(m.x() + s, m.y() - s));
        }
        break;
    default: // zoom in and out
        p_.drawLine(QPointF(m.x() - s, m.y()), QPointF(m.x() + s, m.y()));
        if (id == 210) {
            p_.drawLine(QPointF(m.x(), m.y() - s), QPointF(m.x(), m.y() + s));
        }
    }
}

void SkinPainter::reportImage(int id) {
    // The report prints on paper: light boxes with a grey frame.
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.fillRect(r_, Qt::white);
    switch (id) {
    case 213:
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(80, 80, 80));
        p_.drawRect(QRectF(2, 2, 5, 5));
        break;
    case 214:
    case 217: {
        QLinearGradient g(r_.topLeft(), r_.bottomLeft());
        g.setColorAt(0, QColor(90, 90, 90));
        g.setColorAt(1, QColor(50, 50, 50));
        p_.fillRect(r_, g);
        break;
    }
    case 215:
    case 216: {
        // The box's heading bar carries its title, as a printed form does.
        constexpr int kHeadingPx = 24;
        const QRectF heading = r_.adjusted(0, 0, 0, -(r_.height() - kHeadingPx));
        p_.fillRect(heading, QColor(235, 235, 235));
        p_.setPen(QColor(170, 170, 170));
        p_.drawRect(r_.adjusted(0, 0, -1, -1));
        p_.setPen(QColor(60, 60, 60));
        p_.setFont(skinFont(12, true));
        p_.drawText(heading.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    id == 215 ? QStringLiteral("Sensor Information") : QStringLiteral("Memo"));
        break;
    }
    default:
        break; // the spacer stays white
    }
}

void SkinPainter::paintFile() {
    if (info_.id >= 212) {
        reportImage(info_.id);
    } else {
        mapButton(info_.id);
    }
}

} // namespace kivo::resources
