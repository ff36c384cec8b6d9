#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kivo::test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kivo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temp folder");
    }
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::write(std::string_view relative, std::string_view content) const {
    const fs::path path = path_ + std::string(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

std::string TempFolder::touch(std::string_view relative) const {
    return write(relative, "");
}

std::string TempFolder::makeFolder(std::string_view relative) const {
    const std::string path = path_ + std::string(relative);
    fs::create_directories(path);
    return path;
}

bool TempFolder::exists(std::string_view relative) const {
    return fs::exists(path_ + std::string(relative));
}

std::string TempFolder::read(std::string_view relative) const {
    std::ifstream in(path_ + std::string(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace kivo::test
