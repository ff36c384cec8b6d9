#pragma once

#include <string>
#include <string_view>

namespace kivo::cli {

// A JSON string literal, quotes included, for UTF-8 text.
std::string jsonString(std::string_view text);

} // namespace kivo::cli
