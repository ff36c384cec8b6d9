#include "devicesetup/language_dlg.h"

#include "i18n/text_table.h"
#include "skin/skin_button.h"

namespace kivo::devicesetup {
namespace {

// The picker's right edge sits this far inside its owner's.
constexpr int kInsideOwnerRight = 96;

} // namespace

CLanguageDlg::CLanguageDlg(QWidget* owner, const QFont& font, int languageIndex,
                           std::string currentCode)
    : CPickerBox(owner, font, i18n::kPickerLanguageCount), current_(std::move(currentCode)) {
    const auto& languages = i18n::pickerLanguages();
    for (int row = 0; row < i18n::kPickerLanguageCount; ++row) {
        const i18n::PickerLanguage& language = languages[static_cast<std::size_t>(row)];
        const std::string_view caption = language.caption[static_cast<std::size_t>(languageIndex)];
        const bool current = current_.find(language.code) != std::string::npos;
        auto* b =
            addChoice(row, language.controlId,
                      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                      current, row);
        b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    }
    fitCaptionsTogether();
}

std::string CLanguageDlg::pickLanguage() {
    exec();
    if (const auto row = chosen()) {
        return std::string(i18n::pickerLanguages()[static_cast<std::size_t>(*row)].code);
    }
    return current_;
}

QPoint CLanguageDlg::placeBeside(const QRect& ownerFrame) const {
    return {ownerFrame.right() + 1 - width() - kInsideOwnerRight,
            ownerFrame.top() + ownerFrame.height() / 2 - height() / 3};
}

} // namespace kivo::devicesetup
