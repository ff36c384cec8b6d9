#include "i18n/file_bytes.h"

#include <fstream>
#include <sstream>

namespace kivo::i18n {

std::optional<std::string> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
}

} // namespace kivo::i18n
