#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo::i18n {

// The whole content of a file, or nothing when it cannot be opened, is no regular file (a folder
// or a pipe of that name) or a read fails (a failing card); errno then says why. A read error is
// never taken for an end, and a pipe never waits for a writer.
std::optional<std::string> readFileBytes(const std::string& path);

struct FileWriteResult {
    bool ok = true;
    std::string error; // why, when not ok
};

// Replaces a file's content as one step: the bytes go to a new file in the same folder, which is
// synced and closed with every result checked, then renamed over the old one. On any failure
// (a full card, a file that may not be written, a pulled card) the old file stays byte for byte
// and the new one is removed. An existing file that may not be written is left alone, as a
// plain rewrite would leave it; a link keeps linking to the replaced file.
[[nodiscard]] FileWriteResult replaceFileBytes(const std::string& path, std::string_view bytes);

} // namespace kivo::i18n
