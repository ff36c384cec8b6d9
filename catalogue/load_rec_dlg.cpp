#include "catalogue/load_rec_dlg.h"

#include "catalogue/rec_list_dlg.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/skin_button.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace kivo::catalogue {

namespace {

constexpr int kBackground = 2008;
constexpr int kLoadingIcon = 2228;
constexpr int kWarningIcon = 2229;
// The scan starts this long after the box shows, so the box is drawn first.
constexpr int kScanDelayMs = 100;
constexpr int kTextHeightPx = 15;

skin::CSkinStatic* makeLine(QWidget* parent, const QString& name, const QRect& place, bool bold) {
    auto* line = new skin::CSkinStatic(-1, parent);
    line->setObjectName(name);
    line->setGeometry(place);
    line->setTransparent(true);
    line->setTextColor(bold ? resources::palette::kMessage : resources::palette::kGreyText);
    line->setFontHeight(kTextHeightPx);
    line->setBold(bold);
    line->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    return line;
}

} // namespace

CLoadRecDlg::CLoadRecDlg(QWidget* owner, CRecListDlg& list, std::string recordFolder,
                         int languageIndex)
    : QDialog(owner), list_(list), recordFolder_(std::move(recordFolder)),
      languageIndex_(languageIndex) {
    setObjectName(QStringLiteral("loadingBox"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setGeometry(24, 46, 56, 46);
    icon_->setPixmap(resources::bitmap(kLoadingIcon));
    text_ = makeLine(this, QStringLiteral("text"), QRect(92, 44, 260, 24), true);
    text_->setText(skin::tableText(i18n::Text::LoadingFile, languageIndex_));
    count_ = makeLine(this, QStringLiteral("count"), QRect(92, 70, 260, 22), false);
    ok_ = new skin::CxSkinButton(kOkButtonId, skin::CxSkinButton::Push, this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setSkin(2231, 2232, 2233, 2231);
    // The caption is centred on the widget: it must be as large as its picture.
    ok_->resize(resources::findResource(resources::ResourceKind::Bitmap, 2231)->size);
    ok_->move((kWidth - ok_->width()) / 2, 116);
    ok_->setText(skin::tableText(i18n::Text::Ok, languageIndex_));
    ok_->setTextColor(Qt::white);
    ok_->hide();
    connect(ok_, &QAbstractButton::clicked, this, [this] { QDialog::reject(); });
    if (owner != nullptr) {
        const QRect area = owner->window()->geometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void CLoadRecDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(kScanDelayMs, this, &CLoadRecDlg::runScan);
    }
}

void CLoadRecDlg::showProgress(int foldersSeen, int recordingsSeen) {
    const QString format = skin::tableText(i18n::Text::LoadingCount, languageIndex_);
    count_->setText(format.arg(foldersSeen).arg(recordingsSeen));
    count_->repaint();
}

void CLoadRecDlg::runScan() {
    found_ = list_.scan(recordFolder_,
                        [this](int folders, int recordings) { showProgress(folders, recordings); });
    QApplication::restoreOverrideCursor();
    if (found_ > 0) {
        accept();
        return;
    }
    nothingFound_ = true;
    text_->setText(skin::tableText(i18n::Text::NoRecordings, languageIndex_));
    count_->setText(QString());
    icon_->setPixmap(resources::bitmap(kWarningIcon));
    ok_->show();
    ok_->setFocus();
}

void CLoadRecDlg::keyPressEvent(QKeyEvent* event) {
    if (!nothingFound_) {
        event->accept(); // no key may end the box while it scans
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        QDialog::reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CLoadRecDlg::reject() {
    if (nothingFound_) {
        QDialog::reject();
    }
}

void CLoadRecDlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, resources::bitmap(kBackground));
}

void CLoadRecDlg::mousePressEvent(QMouseEvent* event) {
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void CLoadRecDlg::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

} // namespace kivo::catalogue
