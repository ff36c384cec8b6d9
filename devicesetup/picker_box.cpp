#include "devicesetup/picker_box.h"

#include "resources/bitmap_ids.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/skin_button.h"
#include "skin/text_fit.h"

#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

namespace kivo::devicesetup {
namespace {

using resources::Bitmap;
using resources::id;

constexpr int kBackgroundBitmap = id(Bitmap::PickerBackground);
constexpr int kChoiceNormal = id(Bitmap::PickerNormal);
constexpr int kChoicePressed = id(Bitmap::PickerPressed);
constexpr int kChoiceHover = id(Bitmap::PickerHover);
constexpr int kChoiceDisabled = id(Bitmap::PickerDisabled);
// The background's frame, kept unstretched when a longer column needs a taller box.
constexpr int kFramePixels = 2;

} // namespace

CPickerBox::CPickerBox(QWidget* owner, const QFont& font, int choiceCount)
    : COwnedDialog(owner), font_(font) {
    const QSize background =
        resources::findResource(resources::ResourceKind::Bitmap, kBackgroundBitmap)->size;
    const int columnHeight = 2 * kMargin + choiceCount * kChoiceHeight;
    setFixedSize(background.width(), std::max(background.height(), columnHeight));
}

skin::CxSkinButton* CPickerBox::addChoice(int row, int controlId, const QString& caption,
                                          bool current, int result) {
    auto* b = new skin::CxSkinButton(controlId, skin::CxSkinButton::Push, this);
    b->setObjectName(QString::number(controlId));
    b->setSkin(kChoiceNormal, kChoicePressed, kChoiceHover, kChoiceDisabled);
    b->setGeometry(kMargin, kMargin + row * kChoiceHeight, kChoiceWidth, kChoiceHeight);
    b->setFont(font_);
    b->setText(caption);
    b->setTextColor(current ? resources::palette::kHighlight : resources::palette::kGreyText);
    b->setActiveTextColor(Qt::white);
    connect(b, &QAbstractButton::clicked, this, [this, result] {
        chosen_ = result;
        done(QDialog::Accepted);
    });
    return b;
}

void CPickerBox::fitCaptionsTogether() {
    const auto choices = findChildren<skin::CxSkinButton*>();
    QStringList captions;
    for (const auto* b : choices) {
        captions << b->text();
    }
    // Across only: each button still fits its own height.
    constexpr int kBorderClearance = 2 * (2 + 2);
    constexpr int kAnyHeight = 1 << 16;
    const QFont common =
        skin::fittedFont(font_, captions, {kChoiceWidth - kBorderClearance, kAnyHeight});
    for (auto* b : choices) {
        b->setFont(common);
    }
}

void CPickerBox::showEvent(QShowEvent* event) {
    if (owner() != nullptr) {
        move(placeBeside(owner()->window()->frameGeometry()));
    }
    QDialog::showEvent(event);
}

void CPickerBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QMargins frame(kFramePixels, kFramePixels, kFramePixels, kFramePixels);
    qDrawBorderPixmap(&painter, rect(), frame, resources::bitmap(kBackgroundBitmap));
}

} // namespace kivo::devicesetup
