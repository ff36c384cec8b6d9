#include "i18n/legacy_bytes.h"

#include "i18n/code_page.h"
#include "i18n/text_table.h"

namespace kivo::i18n {

const char* legacyCodePage(int languageIndex) {
    switch (languageIndex) {
    case kKorean:
        return kKoreanCodePage;
    case kChinese:
        return "CP936";
    case kRussian:
        return "CP1251";
    default:
        return "CP1252";
    }
}

std::size_t legacyByteCount(std::string_view utf8, int languageIndex) {
    const auto encoded = encodeCodePage(utf8, legacyCodePage(languageIndex));
    return encoded ? encoded->bytes.size() : utf8.size();
}

} // namespace kivo::i18n
