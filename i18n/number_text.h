#pragma once

#include <string>
#include <string_view>

namespace kivo::i18n {

// Reads the leading decimal integer of a text the way C's atoi does: white space, an optional
// sign, then digits; no digits give 0. Values beyond int saturate instead of overflowing.
int leadingInt(std::string_view text);
int leadingInt(std::u16string_view text);

// Reads the leading decimal number of a text the way C's atof does; no number gives 0.
double leadingDouble(std::string_view text);

// A number with a fixed count of decimals and a "." whatever the C locale says ("%.2f").
std::string fixedText(double value, int decimals);

} // namespace kivo::i18n
