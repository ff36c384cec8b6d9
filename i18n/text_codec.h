#pragma once

#include <string>
#include <string_view>

namespace kivo::i18n {

// File names, SQL and the text tables travel as UTF-8 inside the program; the database and the
// name rules count UTF-16 code units, so these two conversions sit at those borders.
// Invalid UTF-8 bytes become U+FFFD rather than being dropped, so lengths stay honest.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace kivo::i18n
