#include "i18n/code_page.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace kivo::i18n {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter open(const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return Converter(cd);
}

// Converts as much as possible; on a character the target lacks, calls onInvalid with the
// remaining input and stops when it answers false.
template <typename OnInvalid>
bool convert(iconv_t cd, std::string_view input, std::string& out, OnInvalid onInvalid) {
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        if (!onInvalid(in, inLeft, out)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    const auto cd = open("UTF-8", "UTF-8");
    std::string out;
    return cd && convert(static_cast<iconv_t>(cd.get()), text, out,
                         [](char*&, std::size_t&, std::string&) { return false; });
}

std::optional<Encoded> encodeCodePage(std::string_view utf8, const char* codePage) {
    const auto cd = open(codePage, "UTF-8");
    if (!cd) {
        return std::nullopt;
    }
    Encoded result;
    const bool ok = convert(static_cast<iconv_t>(cd.get()), utf8, result.bytes,
                            [&](char*& in, std::size_t& left, std::string& out) {
                                // Skip one whole UTF-8 character and mark its place.
                                std::size_t length = 1;
                                while (length < left &&
                                       (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80) {
                                    ++length;
                                }
                                in += length;
                                left -= length;
                                out += '?';
                                ++result.replaced;
                                return true;
                            });
    if (!ok) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> decodeCodePage(std::string_view bytes, const char* codePage) {
    const auto cd = open("UTF-8", codePage);
    if (!cd) {
        return std::nullopt;
    }
    std::string out;
    if (!convert(static_cast<iconv_t>(cd.get()), bytes, out,
                 [](char*&, std::size_t&, std::string&) { return false; })) {
        return std::nullopt;
    }
    return out;
}

} // namespace kivo::i18n
