#include "app/ini_file.h"

#include "i18n/file_bytes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace kivo::app {
namespace {
namespace fs = std::filesystem;

struct Line {
    std::string text; // without its line end
    std::string end;  // "\n", "\r\n" or "" for a last line without one
};

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<Line> splitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nl = content.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        const bool cr = nl > start && content[nl - 1] == '\r';
        lines.push_back({content.substr(start, nl - start - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trim(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> keyValueOf(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') {
        return std::nullopt;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return KeyValue{trim(t.substr(0, eq)), value};
}

std::string joinLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

// Replaces the file in one step, so a failed write leaves the old one whole; a file the user
// cannot write is left alone, a replaced file keeps its mode and a link keeps its target.
bool replaceFile(const std::string& path, const std::string& content) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    // The settings folder may not exist yet on a first start.
    if (!ec && target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    return i18n::replaceFileBytes(path, content).ok;
}

} // namespace

std::optional<std::string> CIniFile::read(std::string_view section, std::string_view key) const {
    const auto content = i18n::readFileBytes(path_);
    if (!content) {
        return std::nullopt;
    }
    bool inSection = false;
    for (const Line& line : splitLines(*content)) {
        if (const auto name = sectionOf(line.text)) {
            inSection = sameName(*name, section);
        } else if (inSection) {
            const auto kv = keyValueOf(line.text);
            if (kv && sameName(kv->key, key)) {
                return std::string(kv->value);
            }
        }
    }
    return std::nullopt;
}

bool CIniFile::write(std::string_view section, std::string_view key, std::string_view value) const {
    // A line break would end the line early and let the rest of a value (a folder name, say)
    // become keys and sections of its own.
    for (const std::string_view text : {section, key, value}) {
        if (text.find_first_of("\r\n") != std::string_view::npos) {
            return false;
        }
    }
    std::vector<Line> lines = splitLines(i18n::readFileBytes(path_).value_or(""));
    const std::string newLine = std::string(key) + "=" + std::string(value);
    // New lines follow the file's own line ends; a new file gets the classic CR LF.
    const std::string eol = !lines.empty() && lines.front().end == "\n" ? "\n" : "\r\n";

    std::optional<std::size_t> insertAfter; // last non-blank line of the section
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i].text)) {
            if (insertAfter) {
                break; // the next section starts
            }
            if (sameName(*name, section)) {
                insertAfter = i;
            }
            continue;
        }
        if (!insertAfter) {
            continue;
        }
        const auto kv = keyValueOf(lines[i].text);
        if (kv && sameName(kv->key, key)) {
            lines[i].text = newLine;
            return replaceFile(path_, joinLines(lines));
        }
        if (!trim(lines[i].text).empty()) {
            insertAfter = i;
        }
    }
    if (!lines.empty() && lines.back().end.empty()) {
        lines.back().end = eol;
    }
    if (insertAfter) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1),
                     Line{newLine, eol});
    } else {
        lines.push_back({"[" + std::string(section) + "]", eol});
        lines.push_back({newLine, eol});
    }
    return replaceFile(path_, joinLines(lines));
}

} // namespace kivo::app
