#include "annotations/memo_dlg.h"

#include "annotations/annotation_store.h"
#include "i18n/legacy_bytes.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace kivo::annotations {

namespace {

constexpr int kBackground = 2009;
constexpr int kEditFontPx = 20;
constexpr int kTitleFontPx = 15;
const QColor kEditBackground(25, 25, 25);

skin::CxSkinButton* makeButton(QWidget* parent, int id, const QString& name, int x,
                               const QString& caption) {
    auto* button = new skin::CxSkinButton(id, skin::CxSkinButton::Push, parent);
    button->setObjectName(name);
    button->setSkin(2231, 2232, 2233, 2231);
    // The caption is centred on the widget: it must be as large as its picture.
    button->setGeometry(QRect(
        QPoint(x, 186), resources::findResource(resources::ResourceKind::Bitmap, 2231)->size));
    button->setText(caption);
    button->setTextColor(Qt::white);
    return button;
}

} // namespace

CMemoDlg::CMemoDlg(QWidget* owner, AnnotationStore& store, const QString& initialText,
                   int languageIndex, Warn warn)
    : QDialog(owner), store_(store), languageIndex_(languageIndex), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("memoWindow"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    if (!warn_) {
        warn_ = [this](QWidget* parent, const QString& message) {
            skin::CMsgBoxDlg::notice(parent, skin::CMsgBoxDlg::Warning, message, languageIndex_);
        };
    }
    title_ = new skin::CSkinStatic(-1, this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setGeometry(14, 8, 336, 26);
    title_->setTransparent(true);
    title_->setTextColor(resources::palette::kMessage);
    title_->setFontHeight(kTitleFontPx);
    title_->setBold(true);
    title_->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    edit_ = new skin::CSkinEdit(kEditId, this);
    edit_->setObjectName(QStringLiteral("memoEdit"));
    edit_->setGeometry(14, 38, 336, 138);
    edit_->setFontHeight(kEditFontPx, false);
    edit_->setTextColor(Qt::white);
    edit_->setBackgroundColor(kEditBackground);
    edit_->setText(initialText);
    ok_ = makeButton(this, kOkId, QStringLiteral("ok"), 112,
                     skin::tableText(i18n::Text::Ok, languageIndex_));
    cancel_ = makeButton(this, kCancelId, QStringLiteral("cancel"), 192,
                         skin::tableText(i18n::Text::Cancel, languageIndex_));
    connect(ok_, &QAbstractButton::clicked, this, &CMemoDlg::onOk);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { QDialog::reject(); });
    connect(edit_, &skin::CSkinEdit::textEdited, this, &CMemoDlg::onTextChanged);
    connect(edit_, &skin::CSkinEdit::full, this, &CMemoDlg::onFull);
    recount();
    if (owner != nullptr) {
        const QRect area = owner->window()->geometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    edit_->inner()->setFocus();
}

QString CMemoDlg::title() const {
    return title_->text();
}

void CMemoDlg::recount() {
    const QByteArray utf8 = edit_->text().toUtf8();
    byteCount_ = static_cast<int>(
        i18n::legacyByteCount(std::string_view(utf8.constData(), utf8.size()), languageIndex_));
    title_->setText(QStringLiteral("%1  (%2 / %3)")
                        .arg(skin::tableText(i18n::Text::Memo, languageIndex_))
                        .arg(byteCount_)
                        .arg(kMemoByteLimit));
}

QString CMemoDlg::limitMessage() const {
    return QString::number(kMemoByteLimit) +
           skin::tableText(i18n::Text::CharacterLimited, languageIndex_);
}

void CMemoDlg::warnOnce(const QString& message) {
    busy_ = true;
    setEnabled(false);
    warn_(this, message);
    setEnabled(true);
    edit_->inner()->setFocus();
    busy_ = false;
}

void CMemoDlg::onTextChanged() {
    recount();
    if (byteCount_ <= kMemoByteLimit) {
        warned_ = false;
    }
    if (!busy_ && !warned_ && byteCount_ > kMemoByteLimit) {
        warned_ = true;
        warnOnce(limitMessage());
    }
}

void CMemoDlg::onFull() {
    if (!busy_ && byteCount_ <= kMemoByteLimit) {
        warnOnce(limitMessage());
    }
}

void CMemoDlg::onOk() {
    if (byteCount_ <= kMemoByteLimit) {
        (void)store_.storeMemo(edit_->text().toStdString());
        accept();
        return;
    }
    warnOnce(limitMessage());
}

void CMemoDlg::reject() {
    // Escape is swallowed: the window closes through its buttons only.
}

void CMemoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMemoDlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, resources::bitmap(kBackground));
}

} // namespace kivo::annotations
