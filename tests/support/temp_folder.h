#pragma once

#include <string>
#include <string_view>

namespace kivo::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return path_; }
    // Creates an empty file (and its folders) at a path relative to the folder.
    std::string touch(std::string_view relative) const;
    std::string makeFolder(std::string_view relative) const;
    std::string write(std::string_view relative, std::string_view content) const;
    bool exists(std::string_view relative) const;
    std::string read(std::string_view relative) const;

private:
    std::string path_;
};

} // namespace kivo::test
