#pragma once

#include <cstddef>
#include <string_view>

namespace kivo::i18n {

// The legacy code page of an interface language: CP949 Korean, CP936 Chinese, CP1251
// Russian, CP1252 otherwise.
const char* legacyCodePage(int languageIndex);

// The bytes a text takes in the legacy code page of the language; a character the code page
// lacks counts as the one "?" it would become.
std::size_t legacyByteCount(std::string_view utf8, int languageIndex);

} // namespace kivo::i18n
