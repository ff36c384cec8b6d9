#pragma once

#include "devicesetup/picker_box.h"

namespace kivo::devicesetup {

// The time-zone picker: one button per whole-hour zone from -12 to +13, the current one in the
// highlight colour. A click picks that zone; Enter is swallowed; any other way out keeps the
// current zone.
class CTimeZoneExDlg : public CPickerBox {
    Q_OBJECT
public:
    static constexpr int kFirstButtonId = 1112; // -12
    static constexpr int kZeroButtonId = 1124;  // the offset of a button is its id minus this

    CTimeZoneExDlg(QWidget* owner, int languageIndex, const QFont& font, int currentOffset);

    // Runs the picker; the offset clicked, or the current one.
    int pickZone();
    static int pickZone(QWidget* owner, int languageIndex, const QFont& font, int currentOffset);

protected:
    QPoint placeBeside(const QRect& ownerFrame) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int current_;
};

} // namespace kivo::devicesetup
