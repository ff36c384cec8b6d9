#include "catalogue/rec_list_dlg.h"

#include "catalogue/folder_scan.h"
#include "skin/icon_list_box.h"
#include "skin/skin_scrollbar.h"

#include <QPainter>

namespace kivo::catalogue {

namespace {

// Kind icons: normal, event, parking.
constexpr int kNormalIcons = 2010;
constexpr int kEventIcons = 2219;
constexpr int kParkingIcons = 2220;
constexpr int kScrollSkin = 2002;
// The short list draws its icons this far in from the row's left edge.
constexpr int kShortListIconX = 4;

skin::CIconListBox* makeList(int id, int iconX, QWidget* parent) {
    auto* list = new skin::CIconListBox(id, parent);
    list->setObjectName(QStringLiteral("list%1").arg(id));
    list->setGeometry(0, 0, CRecListDlg::kWidth, CRecListDlg::kHeight);
    list->setImageLists(kNormalIcons, kEventIcons, kParkingIcons);
    list->setIconOffsets(iconX, 0);
    list->hide();
    return list;
}

} // namespace

CRecListDlg::CRecListDlg(RecListOwner& owner, RecordingListModel& model, int languageIndex,
                         QWidget* parent)
    : QWidget(parent), owner_(owner), model_(model), languageIndex_(languageIndex) {
    setObjectName(QStringLiteral("recordingList"));
    resize(kWidth, kHeight);
    model_.setLanguage(languageIndex_);
    short_ = makeList(kShortListId, kShortListIconX, this);
    long_ = makeList(kScrollListId, 0, this);
    longFrame_ = skin::CSkinScrollWnd::attach(long_, kScrollSkin);
    longFrame_->hide();
    for (skin::CIconListBox* list : {short_, long_}) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, list] { onSelectionChanged(list); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, list](QListWidgetItem* item) { onDoubleClicked(list, list->row(item)); });
    }
}

int CRecListDlg::scan(const std::string& recordFolder, const ScanProgress& progress) {
    FolderScan scan(recordFolder);
    scan.setProgress(progress);
    model_.setTable(scan.run(scanStampNow()));
    const int found = static_cast<int>(model_.table().size());
    buildList();
    return found;
}

void CRecListDlg::buildList() {
    const RecordingListView& view = model_.build();
    short_->hide();
    longFrame_->hide();
    filling_ = true;
    short_->clear();
    long_->clear();
    filling_ = false;
    if (view.visibleList == 0) {
        return;
    }
    const bool scrolling = view.visibleList == kScrollListId;
    fill(scrolling ? long_ : short_, view);
    (scrolling ? longFrame_ : static_cast<QWidget*>(short_))->show();
}

void CRecListDlg::fill(skin::CIconListBox* list, const RecordingListView& view) {
    filling_ = true;
    for (const ListRow& row : view.rows) {
        list->addRow(QString::fromStdString(row.text), row.itemData);
    }
    filling_ = false;
    list->viewport()->update();
}

void CRecListDlg::showEmptied() {
    model_.setTable({});
    filling_ = true;
    short_->clear();
    long_->clear();
    longFrame_->hide();
    short_->addRow(QString(), kRowEmpty);
    short_->show();
    filling_ = false;
}

skin::CIconListBox* CRecListDlg::visibleList() const {
    return longFrame_->isVisibleTo(this) ? long_ : short_;
}

void CRecListDlg::markRow(int row, int itemData) {
    skin::CIconListBox* list = visibleList();
    if (row < 0) {
        for (int i = 0; i < list->count(); ++i) {
            list->setRowData(i, itemData);
        }
    } else {
        list->setRowData(row, itemData);
    }
    list->viewport()->update();
}

void CRecListDlg::setSelection(int row) {
    skin::CIconListBox* list = visibleList();
    filling_ = true;
    list->setCurrentRow(row);
    filling_ = false;
    if (QListWidgetItem* item = list->item(row)) {
        list->scrollToItem(item);
    }
}

void CRecListDlg::clearSelection() {
    filling_ = true;
    visibleList()->clearSelection();
    filling_ = false;
}

int CRecListDlg::rowCount() const {
    return visibleList()->count();
}

QString CRecListDlg::rowText(int row) const {
    const QListWidgetItem* item = visibleList()->item(row);
    return item ? item->text() : QString();
}

void CRecListDlg::onSelectionChanged(skin::CIconListBox* list) {
    if (filling_) {
        return;
    }
    const int row = list->currentRow();
    if (row >= 0 && !rowText(row).isEmpty()) {
        owner_.selectRow(row);
    }
}

void CRecListDlg::onDoubleClicked(skin::CIconListBox*, int row) {
    if (row >= 0 && !rowText(row).isEmpty()) {
        owner_.playRow(row);
    }
}

bool CRecListDlg::handleKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = visibleList()->currentRow();
        if (row >= 0 && !rowText(row).isEmpty()) {
            if (row != owner_.currentRow()) {
                owner_.playRow(row);
            } else {
                owner_.enterOnPlayingRow();
            }
            setFocus();
        }
        return true;
    }
    case Qt::Key_Space:
        owner_.pauseOrPlay();
        return true;
    case Qt::Key_Escape:
        owner_.escapeFullScreen();
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        owner_.mirrorToggle(key == Qt::Key_1 ? 1 : 2);
        return true;
    default:
        return false;
    }
}

void CRecListDlg::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace kivo::catalogue
