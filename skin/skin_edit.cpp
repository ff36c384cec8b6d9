#include "skin/skin_edit.h"

#include "resources/skin_palette.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

namespace kivo::skin {
namespace {

// Below this size the frame has no room for the edit.
constexpr int kMinLayoutSize = 9;
// The edit sits this far below the frame's top.
constexpr int kEditTopGap = 2;
// A native edit draws its text at its edge; Qt's default margin of four cuts the memo
// display's third line.
constexpr qreal kDocumentMarginPx = 0;

} // namespace

CSkinEdit::CSkinEdit(int controlId, QWidget* parent)
    : QWidget(parent), id_(controlId), edit_(new QPlainTextEdit(this)) {
    edit_->setObjectName(QString::number(kInnerEditId));
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->document()->setDocumentMargin(kDocumentMarginPx);
    // Lines wrap at the edit's width; without a margin the cursor's pixel alone would call up
    // a horizontal bar.
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->installEventFilter(this);
    connect(edit_, &QPlainTextEdit::textChanged, this, &CSkinEdit::onTextChanged);
    setFontHeight(12, false);
    applyColors();
}

void CSkinEdit::setText(const QString& text) {
    edit_->setPlainText(text);
}

QString CSkinEdit::text() const {
    return edit_->toPlainText();
}

void CSkinEdit::setReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

void CSkinEdit::setAlignment(int alignment) {
    alignment_ = alignment;
    QTextOption option = edit_->document()->defaultTextOption();
    option.setAlignment(alignment == 1   ? Qt::AlignHCenter
                        : alignment == 2 ? Qt::AlignRight
                                         : Qt::AlignLeft);
    edit_->document()->setDefaultTextOption(option);
}

void CSkinEdit::setFontHeight(int pixels, bool bold) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    edit_->setFont(font);
}

void CSkinEdit::setTextColor(const QColor& c) {
    textColor_ = c;
    applyColors();
}

void CSkinEdit::setBackgroundColor(const QColor& c) {
    background_ = c;
    applyColors();
    update();
}

void CSkinEdit::setFrameColors(const QColor& light, const QColor& dark) {
    light_ = light;
    dark_ = dark;
    update();
}

void CSkinEdit::setFrameWidth(int rings) {
    frameWidth_ = rings;
    resizeEvent(nullptr);
    update();
}

void CSkinEdit::applyColors() {
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, background_);
    p.setColor(QPalette::Text, textColor_);
    edit_->setPalette(p);
}

void CSkinEdit::resizeEvent(QResizeEvent*) {
    if (width() <= kMinLayoutSize || height() <= kMinLayoutSize) {
        return;
    }
    const int b = frameWidth_;
    edit_->setGeometry(b, b + kEditTopGap, width() - 2 * b, height() - 2 * b - kEditTopGap);
}

void CSkinEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    QRect ring = rect();
    for (int i = 0; i < frameWidth_; ++i) {
        painter.setPen(light_);
        painter.drawLine(ring.topLeft(), ring.topRight());
        painter.drawLine(ring.topLeft(), ring.bottomLeft());
        painter.setPen(dark_);
        painter.drawLine(ring.topRight(), ring.bottomRight());
        painter.drawLine(ring.bottomLeft(), ring.bottomRight());
        ring.adjust(1, 1, -1, -1);
    }
}

bool CSkinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn) {
            emit focusGained(id_);
        } else if (event->type() == QEvent::FocusOut) {
            emit focusLost(id_);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSkinEdit::onTextChanged() {
    if (trimming_) {
        return;
    }
    if (maxLength_ > 0 && edit_->toPlainText().size() > maxLength_) {
        trimming_ = true; // the edit takes no more: cut back and say so
        const QString cut = edit_->toPlainText().left(maxLength_);
        edit_->setPlainText(cut);
        edit_->moveCursor(QTextCursor::End);
        trimming_ = false;
        emit full(id_);
    }
    emit textEdited(id_);
}

} // namespace kivo::skin
