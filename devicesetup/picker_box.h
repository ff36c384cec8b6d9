#pragma once

#include "skin/owned_dialog.h"

#include <QFont>
#include <optional>

namespace kivo::skin {
class CxSkinButton;
}

namespace kivo::devicesetup {

// What the zone and camera-language pickers share: a column of skinned choice buttons on the
// picker background; a click on a choice ends the box with that choice's result. The owner is
// disabled while the box is up.
class CPickerBox : public skin::COwnedDialog {
    Q_OBJECT
public:
    static constexpr int kChoiceWidth = 260;
    static constexpr int kChoiceHeight = 20;
    static constexpr int kMargin = 10;

    CPickerBox(QWidget* owner, const QFont& font, int choiceCount);

    // The result of the choice clicked; nothing when the box was closed another way.
    std::optional<int> chosen() const { return chosen_; }

protected:
    // The box's top left in screen pixels, beside the owner.
    virtual QPoint placeBeside(const QRect& ownerFrame) const = 0;
    // A choice button in a row of the column; a click on it ends the box with its result.
    skin::CxSkinButton* addChoice(int row, int controlId, const QString& caption, bool current,
                                  int result);
    // One font for the whole column: the given one, or the size at which every caption fits.
    void fitCaptionsTogether();
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QFont font_;
    std::optional<int> chosen_;
};

} // namespace kivo::devicesetup
