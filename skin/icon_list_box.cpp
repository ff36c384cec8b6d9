#include "skin/icon_list_box.h"

#include "resources/skin_palette.h"
#include "resources/skin_resources.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace kivo::skin {
namespace {

constexpr int kIconWidth = 16;
constexpr int kIconHeight = 20;
constexpr int kSelectedImageShift = 4;

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(CIconListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {list_.viewport()->width(), CIconListBox::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const int data = list_.rowData(row);
        if (row < 0 || data < 0) {
            return; // the empty row draws nothing
        }
        const QRect r = option.rect;
        const QRect fill(r.left() + list_.iconOffsetX() + kIconWidth, r.top(),
                         r.width() - 2 * list_.iconOffsetX() - kIconWidth, r.height());
        const bool selected = option.state & QStyle::State_Selected;
        QColor text = data == 1 ? Qt::white : resources::palette::kDimText;
        if (selected) {
            painter->fillRect(fill, resources::palette::kSelected);
            text = Qt::white;
        } else {
            painter->fillRect(fill, row % 2 ? resources::palette::kRaised : QColor(Qt::black));
        }
        painter->drawPixmap(r.left() + list_.iconOffsetX(), r.top() + list_.iconOffsetY(),
                            list_.imageFor(row, selected));
        const QString label = index.data(Qt::DisplayRole).toString().mid(1);
        painter->setPen(text);
        painter->drawText(fill.adjusted(0, list_.iconOffsetY() + 2, 0, 0),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
    }

private:
    CIconListBox& list_;
};

} // namespace

CIconListBox::CIconListBox(int controlId, QWidget* parent) : QListWidget(parent), id_(controlId) {
    setItemDelegate(new RowDelegate(*this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    setPalette(p);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CIconListBox::setImageLists(int first, int second, int other) {
    lists_ = {resources::bitmap(first), resources::bitmap(second), resources::bitmap(other)};
    viewport()->update();
}

void CIconListBox::setIconOffsets(int x, int y) {
    iconX_ = x;
    iconY_ = y;
    viewport()->update();
}

void CIconListBox::addRow(const QString& text, int itemData) {
    auto* item = new QListWidgetItem(text, this);
    item->setData(kItemDataRole, itemData);
    item->setToolTip(QString()); // tool-tips are on, with nothing to say
}

void CIconListBox::setRowData(int row, int itemData) {
    if (QListWidgetItem* it = item(row)) {
        it->setData(kItemDataRole, itemData);
    }
}

int CIconListBox::rowData(int row) const {
    const QListWidgetItem* it = item(row);
    return it != nullptr ? it->data(kItemDataRole).toInt() : -1;
}

QPixmap CIconListBox::imageFor(int row, bool selected) const {
    const QListWidgetItem* it = item(row);
    if (it == nullptr) {
        return {};
    }
    const QString text = it->text();
    const std::size_t list = text.startsWith('0') ? 0 : text.startsWith('1') ? 1 : 2;
    const int index = (row % 2) + 2 * rowData(row) + (selected ? kSelectedImageShift : 0);
    const QPixmap& sheet = lists_[list];
    if (sheet.isNull()) {
        return {};
    }
    const qreal dpr = sheet.devicePixelRatio();
    QPixmap image = sheet.copy(
        QRectF(index * kIconWidth * dpr, 0, kIconWidth * dpr, kIconHeight * dpr).toRect());
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace kivo::skin
