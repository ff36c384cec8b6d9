#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo::app {

// An INI text file read and written like the classic private-profile functions: sections and
// keys match without regard to case, values are trimmed, and writing one key keeps every other
// key, section, comment and line end of the file as it was.
class CIniFile {
public:
    explicit CIniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value of a key, or nothing when the file, the section or the key is missing.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Sets a key, creating the file, its folder and the section when missing. The file is
    // replaced in one step, so a failed write leaves the old file whole; a linked file is
    // written at the link's target and a replaced file keeps its mode. Refused (false, file
    // untouched): a file the user may not write, and any text holding a line break.
    [[nodiscard]] bool write(std::string_view section, std::string_view key,
                             std::string_view value) const;

private:
    std::string path_;
};

} // namespace kivo::app
