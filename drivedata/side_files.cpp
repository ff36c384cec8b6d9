#include "drivedata/side_files.h"

#include "drivedata/blackvue_reader.h"
#include "drivedata/byte_source.h"
#include "drivedata/nmea_reader.h"
#include "i18n/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <rapidxml/rapidxml.hpp>
#include <vector>

namespace kivo::drivedata {
namespace {

namespace fs = std::filesystem;

// Side files are text of a recording's length; a bigger one is not read.
constexpr std::uint64_t kMaxSideFileBytes = 64ull << 20;

int digits(std::string_view t, std::size_t at, std::size_t count) {
    if (t.size() < at + count) {
        return -1;
    }
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (t[i] < '0' || t[i] > '9') {
            return -1;
        }
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

// "2019-05-06T18:15:07Z", "2019-05-06T18:15:07.395Z"; offsets other than Z are not used.
std::int64_t isoTime(std::string_view t) {
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
        t[16] != ':') {
        return 0;
    }
    int ms = 0;
    if (t.size() > 20 && t[19] == '.') {
        ms = static_cast<int>(std::lround(i18n::leadingDouble(t.substr(19)) * 1000)) % 1000;
    }
    return utcMilliseconds(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2), digits(t, 11, 2),
                           digits(t, 14, 2), digits(t, 17, 2), ms);
}

std::string_view valueOf(const rapidxml::xml_node<char>* node) {
    return node == nullptr ? std::string_view()
                           : std::string_view(node->value(), node->value_size());
}

void gpxPoints(const rapidxml::xml_node<char>* node, std::int64_t& firstMs, int depth,
               LayoutReadings& out) {
    constexpr int kMaxDepth = 8;
    for (auto* child = node->first_node(); child != nullptr && depth < kMaxDepth;
         child = child->next_sibling()) {
        const std::string_view name(child->name(), child->name_size());
        if (name != "trkpt") {
            gpxPoints(child, firstMs, depth + 1, out);
            continue;
        }
        const auto* lat = child->first_attribute("lat");
        const auto* lon = child->first_attribute("lon");
        const std::int64_t utc = isoTime(valueOf(child->first_node("time")));
        if (lat == nullptr || lon == nullptr || utc == 0) {
            out.note("track points without a position or a time");
            continue;
        }
        if (firstMs < 0) {
            firstMs = utc;
        }
        const std::int64_t t = utc - firstMs;
        if (t < 0 || t > std::int64_t{kMaxDurationSeconds} * 1000) {
            continue;
        }
        DriveReading r;
        r.timeMs = static_cast<std::uint32_t>(t);
        r.hasFix = true;
        r.fix = {i18n::leadingDouble(std::string_view(lat->value(), lat->value_size())),
                 i18n::leadingDouble(std::string_view(lon->value(), lon->value_size()))};
        r.utcMs = utc;
        if (const auto* speed = child->first_node("speed")) {
            r.speedKmh = i18n::leadingDouble(valueOf(speed)) * kKmhPerMetrePerSecond;
        }
        if (std::fabs(r.fix.latitude) <= 90 && std::fabs(r.fix.longitude) <= 180) {
            out.readings.push_back(r);
        }
    }
}

// RapidXML descends once per nesting level; a hostile file must not run the stack out.
bool nestedTooDeep(std::string_view text) {
    constexpr int kMaxNesting = 64;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
            if (++depth > kMaxNesting) {
                return true;
            }
        } else if ((text[i] == '<' && text[i + 1] == '/') ||
                   (text[i] == '/' && text[i + 1] == '>')) {
            --depth;
        }
    }
    return false;
}

// "00:01:02,500" as ms.
std::int64_t cueTime(std::string_view t) {
    const int h = digits(t, 0, 2);
    const int m = digits(t, 3, 2);
    const int s = digits(t, 6, 2);
    const int ms = digits(t, 9, 3);
    if (h < 0 || m < 0 || s < 0 || ms < 0 || t[2] != ':' || t[5] != ':') {
        return -1;
    }
    return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

// The number after "[name" and a colon, as in "[latitude: 37.5665]".
std::optional<double> tagged(std::string_view text, std::string_view name) {
    const std::size_t at = text.find(name);
    if (at == text.npos) {
        return std::nullopt;
    }
    std::size_t p = at + name.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == ':')) {
        ++p;
    }
    if (p >= text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[p])) || text[p] == '-' || text[p] == '+')) {
        return std::nullopt;
    }
    return i18n::leadingDouble(text.substr(p));
}

std::optional<GpsFix> cuePosition(std::string_view text) {
    const auto lat = tagged(text, "[latitude");
    const auto lon = tagged(text, "[longitude");
    if (lat && lon) {
        return GpsFix{*lat, *lon};
    }
    const std::size_t gps = text.find("GPS(");
    if (gps != text.npos) {
        const std::string_view inside = text.substr(gps + 4);
        const std::size_t comma = inside.find(',');
        if (comma != inside.npos) {
            return GpsFix{i18n::leadingDouble(inside.substr(comma + 1)),
                          i18n::leadingDouble(inside)};
        }
    }
    return std::nullopt;
}

// .gps and .3gf hold the two blocks BlackVue cameras otherwise keep inside the file; they are
// read together, each when present.
LayoutReadings readBlackVueSideFiles(const std::string& recording) {
    const auto gps = sideFile(recording, ".gps");
    const auto sensor = sideFile(recording, ".3gf");
    if (!gps && !sensor) {
        return {};
    }
    LayoutReadings out;
    out.layout = "BlackVue side files";
    std::string bytes;
    if (gps) {
        if (readSmallFile(*gps, kMaxSideFileBytes, bytes)) {
            readBlackVueGpsLines(bytes, out);
        } else {
            out.note("the side file " + *gps + " cannot be read or is too big");
        }
    }
    if (sensor) {
        if (readSmallFile(*sensor, kMaxSideFileBytes, bytes)) {
            readBlackVueSensor(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
        } else {
            out.note("the side file " + *sensor + " cannot be read or is too big");
        }
    }
    return out;
}

} // namespace

std::optional<std::string> sideFile(const std::string& recording, std::string_view extension) {
    std::string upper(extension);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const std::string& ext : {std::string(extension), upper}) {
        fs::path candidate(recording);
        candidate.replace_extension(ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

LayoutReadings readGpx(std::string_view text) {
    LayoutReadings out;
    out.layout = "GPX side file";
    if (nestedTooDeep(text)) {
        out.note("the GPX file is nested too deep to be a track");
        return out;
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        out.note(std::string("not well-formed XML: ") + error.what());
        return out;
    }
    std::int64_t firstMs = -1;
    gpxPoints(&document, firstMs, 0, out);
    fillMissingSpeeds(out.readings);
    return out;
}

LayoutReadings readSrt(std::string_view text) {
    LayoutReadings out;
    out.layout = "SRT side file";
    std::int64_t cueStart = -1;
    for (const std::string_view line : textLines(text)) {
        if (line.empty()) {
            cueStart = -1; // a cue ends at a blank line
        } else if (line.find("-->") != line.npos) {
            cueStart = cueTime(line);
        } else if (cueStart >= 0 && cueStart <= std::int64_t{kMaxDurationSeconds} * 1000) {
            const auto fix = cuePosition(line);
            if (fix && fix->latitude != 0 && fix->longitude != 0 &&
                std::fabs(fix->latitude) <= 90 && std::fabs(fix->longitude) <= 180) {
                DriveReading r;
                r.timeMs = static_cast<std::uint32_t>(cueStart);
                r.hasFix = true;
                r.fix = *fix;
                out.readings.push_back(r);
                cueStart = -1; // one position a cue
            }
        }
    }
    fillMissingSpeeds(out.readings);
    return out;
}

LayoutReadings readSideFiles(const std::string& recording) {
    struct Kind {
        const char* extension;
        LayoutReadings (*read)(std::string_view);
    };
    static constexpr Kind kKinds[] = {{".nmea",
                                       [](std::string_view t) {
                                           LayoutReadings r = readNmeaLines(t);
                                           r.layout = "NMEA side file";
                                           return r;
                                       }},
                                      {".gpx", readGpx},
                                      {".srt", readSrt}};
    for (const Kind& kind : kKinds) {
        const auto path = sideFile(recording, kind.extension);
        std::string text;
        if (!path) {
            continue;
        }
        if (!readSmallFile(*path, kMaxSideFileBytes, text)) {
            LayoutReadings out;
            out.layout = kind.extension;
            out.note("the side file " + *path + " cannot be read or is too big");
            return out;
        }
        LayoutReadings out = kind.read(text);
        if (!out.readings.empty() || !out.problem.empty()) {
            return out;
        }
    }
    LayoutReadings out = readBlackVueSideFiles(recording);
    if (!out.readings.empty() || !out.problem.empty()) {
        return out;
    }
    return {};
}

LayoutReadings readSideFiles(const std::string& front, const std::string& rear) {
    LayoutReadings out = readSideFiles(front);
    return out.layout.empty() && !rear.empty() ? readSideFiles(rear) : out;
}

} // namespace kivo::drivedata
