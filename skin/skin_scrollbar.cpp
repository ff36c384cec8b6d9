#include "skin/skin_scrollbar.h"

#include "resources/skin_resources.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

namespace kivo::skin {
namespace {

constexpr int kSkinColumns = 9;
constexpr int kMinTrackForThumb = 5;
constexpr int kMinThumb = 6;
constexpr int kThumbCap = 3;        // pixels kept at each end of the thumb picture
constexpr int kFirstRepeatMs = 500; // hold this long before repeating
constexpr int kRepeatMs = 100;
constexpr int kSyncMs = 500;
// Skin columns of each part, vertical and horizontal.
constexpr int kColArrowUp = 0, kColArrowDown = 1, kColThumbV = 2, kColTrackV = 3;
constexpr int kColArrowLeft = 4, kColArrowRight = 5, kColThumbH = 6, kColTrackH = 7;
constexpr int kColCorner = 8;
// Skin rows of each look.
constexpr int kRowNormal = 0, kRowHot = 1, kRowPressed = 2;

} // namespace

ScrollInfo scrollInfoOf(const QScrollBar& bar) {
    // The list's numbers in the classic form: max counts the last visible position too.
    return {bar.minimum(), bar.maximum() + bar.pageStep() - 1, bar.pageStep(), bar.value()};
}

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, int skinBitmap, QWidget* parent)
    : QWidget(parent), orientation_(orientation), skin_(resources::bitmap(skinBitmap)) {
    const QSize logical = skin_.deviceIndependentSize().toSize();
    cell_ = std::max(1, logical.width() / kSkinColumns);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation_ == Qt::Vertical) {
        setFixedWidth(cell_);
    } else {
        setFixedHeight(cell_);
    }
}

void CSkinScrollBar::setScrollInfo(const ScrollInfo& info) {
    if (info == info_) {
        return;
    }
    info_ = info;
    update();
}

int CSkinScrollBar::length() const {
    return orientation_ == Qt::Vertical ? height() : width();
}

int CSkinScrollBar::along(const QPoint& point) const {
    return orientation_ == Qt::Vertical ? point.y() : point.x();
}

CSkinScrollBar::Layout CSkinScrollBar::layout() const {
    Layout l;
    const int total = length();
    l.track = std::max(0, total - 2 * cell_);
    l.firstArrow = l.secondArrow = cell_;
    if (l.track == 0) {
        l.firstArrow = total / 2;
        l.secondArrow = total - l.firstArrow;
    }
    const int movable = range() - info_.page;
    if (l.track > kMinTrackForThumb && movable != 0 && range() > 0) {
        l.thumbSize = std::max(kMinThumb, info_.page * l.track / range());
    }
    const int position = tracking_ >= 0 ? tracking_ : info_.pos;
    l.thumbOffset =
        movable == 0 ? (l.track - l.thumbSize) / 2 : position * (l.track - l.thumbSize) / movable;
    l.thumbOffset = std::clamp(l.thumbOffset, 0, std::max(0, l.track - l.thumbSize));
    return l;
}

CSkinScrollBar::Part CSkinScrollBar::partAt(const QPoint& point) const {
    const Layout l = layout();
    const int a = along(point);
    if (a < l.firstArrow) {
        return LineUp;
    }
    if (a >= length() - l.secondArrow) {
        return LineDown;
    }
    const int inTrack = a - l.firstArrow;
    if (l.thumbSize == 0) {
        return inTrack < l.track / 2 ? PageUp : PageDown;
    }
    if (inTrack < l.thumbOffset) {
        return PageUp;
    }
    return inTrack < l.thumbOffset + l.thumbSize ? Thumb : PageDown;
}

void CSkinScrollBar::drawCell(QPainter& painter, int column, int row, const QRect& target) const {
    const qreal dpr = skin_.devicePixelRatio();
    const QRectF source(column * cell_ * dpr, row * cell_ * dpr, cell_ * dpr, cell_ * dpr);
    painter.drawPixmap(QRectF(target), skin_, source);
}

void CSkinScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool vertical = orientation_ == Qt::Vertical;
    const Layout l = layout();
    const auto rowOf = [&](Part part) {
        return pressed_ == part && !cursorOffPressed_ ? kRowPressed
               : hot_ == part                         ? kRowHot
                                                      : kRowNormal;
    };
    const auto span = [&](int from, int size) {
        return vertical ? QRect(0, from, width(), size) : QRect(from, 0, size, height());
    };
    // Track, tiled from its cell.
    const int trackColumn = vertical ? kColTrackV : kColTrackH;
    for (int at = l.firstArrow; at < l.firstArrow + l.track; at += cell_) {
        drawCell(painter, trackColumn, kRowNormal,
                 span(at, std::min(cell_, l.firstArrow + l.track - at)));
    }
    // Thumb: end caps from the cell's ends, the middle tiled.
    if (l.thumbSize > 0) {
        const int column = vertical ? kColThumbV : kColThumbH;
        const int row = rowOf(Thumb);
        const int start = l.firstArrow + l.thumbOffset;
        const qreal dpr = skin_.devicePixelRatio();
        const auto piece = [&](int from, int size, int cellFrom, int cellSize) {
            const QRectF source = vertical
                                      ? QRectF(column * cell_ * dpr, (row * cell_ + cellFrom) * dpr,
                                               cell_ * dpr, cellSize * dpr)
                                      : QRectF((column * cell_ + cellFrom) * dpr, row * cell_ * dpr,
                                               cellSize * dpr, cell_ * dpr);
            painter.drawPixmap(QRectF(span(from, size)), skin_, source);
        };
        const int cap = std::min(kThumbCap, l.thumbSize / 2);
        piece(start, cap, 0, cap);
        const int middle = cell_ - 2 * kThumbCap;
        for (int at = start + cap; at < start + l.thumbSize - cap; at += middle) {
            const int size = std::min(middle, start + l.thumbSize - cap - at);
            piece(at, size, kThumbCap, size);
        }
        piece(start + l.thumbSize - cap, cap, cell_ - cap, cap);
    }
    drawCell(painter, vertical ? kColArrowUp : kColArrowLeft, rowOf(LineUp), span(0, l.firstArrow));
    drawCell(painter, vertical ? kColArrowDown : kColArrowRight, rowOf(LineDown),
             span(length() - l.secondArrow, l.secondArrow));
}

int CSkinScrollBar::codeOf(Part part) const {
    switch (part) {
    case LineUp:
        return kLineUp;
    case LineDown:
        return kLineDown;
    case PageUp:
        return kPageUp;
    default:
        return kPageDown;
    }
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    lastCursor_ = point;
    const Part part = partAt(point);
    if (part == Thumb) {
        dragStart_ = point;
        dragStartPos_ = info_.pos;
        tracking_ = info_.pos;
        pressed_ = Thumb;
        update();
        return;
    }
    pressed_ = part;
    cursorOffPressed_ = false;
    emit scrolled(codeOf(part), 0);
    firstDelay_.start(kFirstRepeatMs, this);
    update();
}

void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent*) {
    // Double clicks are ignored.
}

bool CSkinScrollBar::repeatFinished() const {
    switch (pressed_) {
    case LineUp:
        return info_.pos == info_.min;
    case LineDown:
        // The last position a page can start at; the classic maximum counts the page too.
        return info_.pos >= info_.max - std::max(info_.page, 1) + 1;
    case PageUp:
    case PageDown:
        return partAt(lastCursor_) != pressed_; // the thumb has reached the cursor
    default:
        return true;
    }
}

void CSkinScrollBar::timerEvent(QTimerEvent* event) {
    if (event->timerId() == firstDelay_.timerId()) {
        firstDelay_.stop();
        repeat_.start(kRepeatMs, this);
        return;
    }
    if (event->timerId() != repeat_.timerId()) {
        return;
    }
    if (repeatFinished()) {
        if (pressed_ != PageUp && pressed_ != PageDown) {
            repeat_.stop();
        }
        return;
    }
    if (!cursorOffPressed_) {
        emit scrolled(codeOf(pressed_), 0);
    }
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    lastCursor_ = point;
    if (tracking_ >= 0) {
        const Layout l = layout();
        const int movable = range() - info_.page;
        const int room = l.track - l.thumbSize;
        if (room <= 0) {
            return;
        }
        const int moved = along(point) - along(dragStart_);
        const int position = std::clamp(dragStartPos_ + moved * movable / room, info_.min,
                                        std::max(info_.min, movable));
        if (position != tracking_) {
            tracking_ = position;
            update();
            emit scrolled(kThumbTrack, position);
        }
        return;
    }
    if (pressed_ != None) {
        const bool off = partAt(point) != pressed_;
        if (off != cursorOffPressed_) {
            cursorOffPressed_ = off;
            update();
        }
        return;
    }
    const Part part = partAt(point);
    if (part != hot_) {
        hot_ = part;
        update();
    }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (tracking_ >= 0) {
        const int position = tracking_;
        tracking_ = -1;
        emit scrolled(kThumbPosition, position);
    }
    firstDelay_.stop();
    repeat_.stop();
    pressed_ = None;
    cursorOffPressed_ = false;
    hot_ = partAt(event->position().toPoint());
    update();
}

void CSkinScrollBar::leaveEvent(QEvent*) {
    if (pressed_ == None && hot_ != None) {
        hot_ = None;
        update();
    }
}

// ---- host ----

CSkinScrollWnd* CSkinScrollWnd::attach(QAbstractScrollArea* area, int skinBitmap) {
    return new CSkinScrollWnd(area, skinBitmap);
}

CSkinScrollWnd::CSkinScrollWnd(QAbstractScrollArea* area, int skinBitmap)
    : QWidget(area->parentWidget()), area_(area),
      vertical_(new CSkinScrollBar(Qt::Vertical, skinBitmap, this)),
      horizontal_(new CSkinScrollBar(Qt::Horizontal, skinBitmap, this)), skinBitmap_(skinBitmap) {
    setObjectName("SkinScrollBarFrame");
    vertical_->setObjectName(QString::number(kVerticalBarId));
    horizontal_->setObjectName(QString::number(kHorizontalBarId));
    setGeometry(area->geometry());
    setVisible(area->isVisibleTo(area->parentWidget()));
    area->setParent(this);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->show();
    connect(vertical_, &CSkinScrollBar::scrolled, this,
            [this](int code, int position) { apply(area_->verticalScrollBar(), code, position); });
    connect(horizontal_, &CSkinScrollBar::scrolled, this, [this](int code, int position) {
        apply(area_->horizontalScrollBar(), code, position);
    });
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, &CSkinScrollWnd::synchronise);
        connect(bar, &QScrollBar::valueChanged, this, &CSkinScrollWnd::synchronise);
    }
    sync_.start(kSyncMs, this);
    synchronise();
}

void CSkinScrollWnd::apply(QScrollBar* bar, int code, int position) {
    switch (code) {
    case kLineUp:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case kLineDown:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case kPageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case kPageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        bar->setValue(position);
    }
    if (code != kThumbTrack) {
        synchronise();
    }
}

void CSkinScrollWnd::synchronise() {
    if (!area_) {
        return;
    }
    const auto sync = [](CSkinScrollBar* skin, const QScrollBar* bar) {
        if (skin->trackingPosition() >= 0) {
            return; // the user is dragging: the bar leads
        }
        const ScrollInfo info = scrollInfoOf(*bar);
        skin->setScrollInfo(info);
        skin->setEnabled(info.max >= info.page);
    };
    sync(vertical_, area_->verticalScrollBar());
    sync(horizontal_, area_->horizontalScrollBar());
    relayout();
}

void CSkinScrollWnd::relayout() {
    if (!area_) {
        return;
    }
    const bool showVertical = area_->verticalScrollBar()->maximum() > 0;
    const bool showHorizontal = area_->horizontalScrollBar()->maximum() > 0;
    const int c = vertical_->cellSize();
    const int w = width() - (showVertical ? c : 0);
    const int h = height() - (showHorizontal ? c : 0);
    area_->setGeometry(0, 0, w, h);
    vertical_->setGeometry(w, 0, c, h);
    horizontal_->setGeometry(0, h, w, c);
    vertical_->setVisible(showVertical);
    horizontal_->setVisible(showHorizontal);
    update();
}

void CSkinScrollWnd::resizeEvent(QResizeEvent*) {
    relayout();
}

void CSkinScrollWnd::paintEvent(QPaintEvent*) {
    if (!vertical_->isVisible() || !horizontal_->isVisible()) {
        return;
    }
    QPainter painter(this);
    const QPixmap skin = resources::bitmap(skinBitmap_);
    const qreal dpr = skin.devicePixelRatio();
    const int c = vertical_->cellSize();
    painter.drawPixmap(QRectF(width() - c, height() - c, c, c), skin,
                       QRectF(kColCorner * c * dpr, 0, c * dpr, c * dpr));
}

void CSkinScrollWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == sync_.timerId()) {
        synchronise();
    }
}

} // namespace kivo::skin
