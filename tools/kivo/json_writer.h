#pragma once

#include <string>
#include <string_view>

namespace kivo::cli {

// A JSON string literal, quotes included, for UTF-8 text. Bytes that are not UTF-8 (a file
// name's own bytes) become "\udcXX", so the output stays valid JSON.
std::string jsonString(std::string_view text);

} // namespace kivo::cli
