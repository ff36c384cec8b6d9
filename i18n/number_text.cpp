#include "i18n/number_text.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace kivo::i18n {
namespace {

template <typename Char> int leadingIntOf(std::basic_string_view<Char> text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

int leadingInt(std::string_view text) {
    return leadingIntOf(text);
}

int leadingInt(std::u16string_view text) {
    return leadingIntOf(text);
}

double leadingDouble(std::string_view text) {
    // from_chars, unlike strtod, ignores the C locale: a decimal comma locale must not change
    // how a file name or a stored value reads.
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // from_chars takes a "-" of its own: a second sign after the first must end the number.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        return 0.0;
    }
    double value = 0.0;
    const char* first = text.data() + pos;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string fixedText(double value, int decimals) {
    // Room for the largest double written out in full (309 digits) with its decimals.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

} // namespace kivo::i18n
