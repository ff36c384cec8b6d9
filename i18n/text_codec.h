#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo::i18n {

// File names, SQL and the text tables travel as UTF-8 inside the program; the database and the
// name rules count UTF-16 code units, so these two conversions sit at those borders.
// Invalid UTF-8 bytes become U+FFFD rather than being dropped, so lengths stay honest.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// Where each UTF-16 code unit of utf8ToUtf16(text) comes from: the byte offset in text of the
// character it belongs to, then text.size(). Lets a rule that counts UTF-16 units cut the
// original bytes, so names that are not UTF-8 keep their own bytes.
std::vector<std::size_t> utf16UnitOffsets(std::string_view text);

} // namespace kivo::i18n
