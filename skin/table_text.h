#pragma once

#include "i18n/text_table.h"

#include <QString>

namespace kivo::skin {

// A text row of the tables in a language, as the widgets show it.
inline QString tableText(i18n::Text row, int languageIndex) {
    const std::string_view text = i18n::text(row, languageIndex);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kivo::skin
