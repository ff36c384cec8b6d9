#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo::i18n {

// The Korean code page the camera reads its setup file in.
inline constexpr const char* kKoreanCodePage = "CP949";

// UTF-8 text in a legacy code page. A character the code page lacks becomes "?" and is
// counted in replaced, so the rest of the text still comes through.
struct Encoded {
    std::string bytes;
    std::size_t replaced = 0;
};
std::optional<Encoded> encodeCodePage(std::string_view utf8, const char* codePage);

// Legacy bytes as UTF-8, or nothing when they are not valid in that code page.
std::optional<std::string> decodeCodePage(std::string_view bytes, const char* codePage);

// Whether a text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

} // namespace kivo::i18n
