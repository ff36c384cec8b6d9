#include "devicesetup/time_zone_dlg.h"

#include "devicesetup/clock_file.h"
#include "i18n/text_table.h"

#include <QKeyEvent>

namespace kivo::devicesetup {
namespace {

// The picker's right edge sits this far inside its owner's.
constexpr int kInsideOwnerRight = 86;

} // namespace

CTimeZoneExDlg::CTimeZoneExDlg(QWidget* owner, int languageIndex, const QFont& font,
                               int currentOffset)
    : CPickerBox(owner, font, i18n::kZoneCount), current_(currentOffset) {
    for (int offset = i18n::kMinZoneOffset; offset <= i18n::kMaxZoneOffset; ++offset) {
        const std::string caption = zoneButtonText(offset, languageIndex);
        addChoice(offset - i18n::kMinZoneOffset, kZeroButtonId + offset,
                  QString::fromStdString(caption), offset == currentOffset, offset);
    }
    fitCaptionsTogether();
}

int CTimeZoneExDlg::pickZone() {
    exec();
    return chosen().value_or(current_);
}

int CTimeZoneExDlg::pickZone(QWidget* owner, int languageIndex, const QFont& font,
                             int currentOffset) {
    CTimeZoneExDlg picker(owner, languageIndex, font, currentOffset);
    return picker.pickZone();
}

QPoint CTimeZoneExDlg::placeBeside(const QRect& ownerFrame) const {
    return {ownerFrame.right() + 1 - width() - kInsideOwnerRight,
            ownerFrame.top() + (ownerFrame.height() - height()) / 2};
}

void CTimeZoneExDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return; // swallowed: Enter picks nothing
    }
    CPickerBox::keyPressEvent(event);
}

} // namespace kivo::devicesetup
