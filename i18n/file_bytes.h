#pragma once

#include <optional>
#include <string>

namespace kivo::i18n {

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

} // namespace kivo::i18n
