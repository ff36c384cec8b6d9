#include "app/graph_dlg.h"

#include "drivedata/graph_rules.h"
#include "resources/bitmap_ids.h"
#include "skin/color_tooltip.h"
#include "skin/skin_button.h"
#include "skin/table_text.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace kivo::app {

namespace {

using namespace drivedata;

const QRect kPlace(90, 521, 720, 43);
const QColor kBackground(41, 41, 41);
const QColor kSpeedPen(60, 120, 40);
const QColor kGPen(140, 40, 10);
const QColor kTipBackground(51, 51, 51);
const QSize kTipSize(46, 20);
constexpr int kTipShowMs = 10000;
// The tip's bottom sits this far above the pointer; the tool-tip adds a gap of its own.
constexpr int kTipAbovePointer = 6;
constexpr int kTipOwnGap = 2;
constexpr int kMarkerWidth = 13;
constexpr int kMarkerHeight = 44;
constexpr int kMarkerHalf = 6; // the marker's point is this far from its left edge

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CGraphDlg::CGraphDlg(QWidget* parent, GraphOwner* owner) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("graph"));
    setGeometry(kPlace);
    hide();
    tip_ = new skin::CColorToolTip(kTipSize, parent);
    tip_->setObjectName(QStringLiteral("graphTip"));
    tip_->setTextColor(Qt::white);
    tip_->setBackgroundColor(kTipBackground);
    tip_->setDisplayTime(kTipShowMs);
}

void CGraphDlg::clearMarkers() {
    for (auto* list : {&set_, &unset_}) {
        for (skin::CxSkinButton* b : *list) {
            delete b;
        }
        list->clear();
    }
}

void CGraphDlg::setUp(int languageIndex, int layoutTier, int durationSeconds,
                      const GraphTables& tables, const QFont& tipFont) {
    languageIndex_ = languageIndex;
    layoutTier_ = layoutTier;
    duration_ = durationSeconds;
    tables_ = tables;
    tip_->setTipFont(tipFont);
    tip_->hideTip();
    clearMarkers();
    const bool hasFlags = tables.bookmarkFlags != nullptr && !tables.bookmarkFlags->empty();
    const std::vector<GraphMarker> markers = graphMarkers(durationSeconds, hasFlags);
    if (markers.empty()) {
        update();
        return;
    }
    const auto slotCount =
        static_cast<std::size_t>(graphScale(durationSeconds) / kSecondsPerMarker + 1);
    set_.assign(slotCount, nullptr);
    unset_.assign(slotCount, nullptr);
    for (const GraphMarker& m : markers) {
        const int k = m.id - kMarkerIdBase;
        const auto index = static_cast<std::size_t>(m.second);
        const int tick = tables.ticks != nullptr && index < tables.ticks->size()
                             ? (*tables.ticks)[index]
                             : m.second * width() / graphScale(durationSeconds);
        const bool flagged =
            index < tables.bookmarkFlags->size() && (*tables.bookmarkFlags)[index] == 1;
        const auto make = [&](const char* kind, int normal, int active, int mask, bool shown) {
            auto* b = new skin::CxSkinButton(m.id, skin::CxSkinButton::Push, this);
            b->setObjectName(QStringLiteral("%1Marker%2").arg(QLatin1String(kind)).arg(k));
            b->setSkin(normal, active, active, 0, mask);
            b->setGeometry(tick - kMarkerHalf, 0, kMarkerWidth, kMarkerHeight);
            b->setCursor(Qt::PointingHandCursor);
            b->setVisible(shown);
            connect(b, &QAbstractButton::clicked, this, [this, id = m.id] { markerClicked(id); });
            connect(b, &skin::CxSkinButton::drawnActive, this, [this](int id) { hover(id); });
            connect(b, &skin::CxSkinButton::drawnIdle, tip_, &skin::CColorToolTip::hideTip);
            return b;
        };
        using resources::Bitmap;
        set_[static_cast<std::size_t>(k)] =
            make("set", int(Bitmap::BookmarkSet), int(Bitmap::BookmarkSetActive),
                 int(Bitmap::BookmarkSetMask), flagged);
        unset_[static_cast<std::size_t>(k)] =
            make("unset", int(Bitmap::BookmarkUnset), int(Bitmap::BookmarkUnsetActive),
                 int(Bitmap::BookmarkUnsetMask), !flagged);
    }
    update();
}

skin::CxSkinButton* CGraphDlg::setMarker(int k) const {
    return k > 0 && k < markerCount() ? set_[static_cast<std::size_t>(k)] : nullptr;
}

skin::CxSkinButton* CGraphDlg::unsetMarker(int k) const {
    return k > 0 && k < markerCount() ? unset_[static_cast<std::size_t>(k)] : nullptr;
}

void CGraphDlg::markerClicked(int id) {
    const int k = id - kMarkerIdBase;
    skin::CxSkinButton* on = setMarker(k);
    skin::CxSkinButton* off = unsetMarker(k);
    if (on == nullptr || off == nullptr) {
        return;
    }
    const int second = k * kSecondsPerMarker;
    const bool wasRunning = owner_->jumpToMarker(second);
    const bool isSet = !on->isHidden();
    const i18n::Text row =
        isSet ? i18n::Text::RemoveBookmarkQuestion : i18n::Text::CreateBookmarkQuestion;
    const QString question = fromUtf8(markerQuestion(
        second, percentMode(duration_), skin::tableText(row, languageIndex_).toStdString()));
    if (owner_->askAboveMarker(question, QCursor::pos()) &&
        owner_->changeBookmark(second, !isSet)) {
        on->setVisible(!isSet);
        off->setVisible(isSet);
    }
    if (wasRunning) {
        owner_->resumeAfterMarker();
    }
}

void CGraphDlg::hover(int id) {
    const int scale = graphScale(duration_);
    if (id <= kMarkerIdBase - 1 || id >= scale + kMarkerIdBase - 1) {
        return;
    }
    const int second = (id - kMarkerIdBase) * kSecondsPerMarker;
    const QPoint pointer = parentWidget()->mapFromGlobal(QCursor::pos());
    tip_->showAt(fromUtf8(markerTime(second, percentMode(duration_))), pointer.x(),
                 pointer.y() - (kTipAbovePointer - kTipOwnGap));
    tip_->raise();
}

void CGraphDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (duration_ <= 0 || tables_.ticks == nullptr) {
        return;
    }
    const auto curve = [&](const std::vector<std::int32_t>* table, const QColor& colour,
                           int (*heightOf)(std::int32_t)) {
        if (table == nullptr || table->empty()) {
            return;
        }
        QPolygon points;
        const std::size_t n = std::min(
            {static_cast<std::size_t>(duration_) + 1, table->size(), tables_.ticks->size()});
        for (std::size_t i = 0; i < n; ++i) {
            points << QPoint((*tables_.ticks)[i], heightOf((*table)[i]));
        }
        painter.setPen(QPen(colour, 1));
        painter.drawPolyline(points);
    };
    curve(tables_.speedKmh, kSpeedPen, speedCurveY);
    curve(tables_.gMagnitude, kGPen, gCurveY);
}

void CGraphDlg::mousePressEvent(QMouseEvent* event) {
    // The background moves the main window, as its caption would.
    event->ignore();
}

} // namespace kivo::app
