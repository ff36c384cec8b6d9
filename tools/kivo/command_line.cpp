#include "tools/kivo/command_line.h"

#include "app/settings.h"

#include <charconv>
#include <filesystem>
#include <ostream>

namespace kivo::cli {

bool Arguments::flag(std::string_view name) {
    bool found = false;
    for (auto it = args_.begin(); it != args_.end();) {
        if (*it == name) {
            it = args_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

std::vector<std::string> Arguments::options(std::string_view name) {
    std::vector<std::string> values;
    for (auto it = args_.begin(); it != args_.end();) {
        if (*it != name) {
            ++it;
            continue;
        }
        if (it + 1 == args_.end()) {
            missingValue_ = std::string(name);
            args_.erase(it);
            break;
        }
        values.push_back(*(it + 1));
        it = args_.erase(it, it + 2);
    }
    return values;
}

std::optional<std::string> Arguments::option(std::string_view name) {
    auto values = options(name);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.back();
}

std::optional<std::vector<std::string>> Arguments::positional(std::string& error) const {
    if (!missingValue_.empty()) {
        error = missingValue_ + " needs a value";
        return std::nullopt;
    }
    for (const std::string& arg : args_) {
        if (arg.size() > 2 && arg.starts_with("--")) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return args_;
}

std::optional<std::string> existingFolder(const std::string& folder, std::ostream& err,
                                          const char* command) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "kivo " << command << ": no such folder: " << folder << "\n";
        return std::nullopt;
    }
    return app::withTrailingSeparator(folder);
}

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kivo::cli
