#pragma once

#include "devicesetup/picker_box.h"

#include <string>

namespace kivo::devicesetup {

// The camera-language picker: six language buttons, the camera's current one in the highlight
// colour. A click picks that code; any other way out keeps the code it was given.
class CLanguageDlg : public CPickerBox {
    Q_OBJECT
public:
    CLanguageDlg(QWidget* owner, const QFont& font, int languageIndex = 1,
                 std::string currentCode = "ENG");

    // Runs the picker; the code clicked ("KOR", "ENG", ...), or the current one.
    std::string pickLanguage();

protected:
    QPoint placeBeside(const QRect& ownerFrame) const override;

private:
    std::string current_;
};

} // namespace kivo::devicesetup
