#include "drivedata/nmea_reader.h"

#include "i18n/number_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo::drivedata {
namespace {

constexpr int kMsPerDay = 86400000;
// A text sample holds a few sentences; more than this is not text.
constexpr std::uint32_t kMaxTextSampleBytes = 64 * 1024;
// Samples looked at to tell whether a text track carries sentences.
constexpr std::size_t kProbeSamples = 8;

std::string_view sampleText(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2) {
        return {};
    }
    const std::size_t length = std::min<std::size_t>(be16(bytes.data()), bytes.size() - 2);
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + 2, length);
}

std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        out.push_back(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos) {
            return out;
        }
        start = comma + 1;
    }
}

int hexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// DDMM.MMMM or DDDMM.MMMM with its hemisphere letter; nullopt when empty or out of range.
std::optional<double> degrees(std::string_view value, std::string_view hemisphere, double limit) {
    if (value.empty()) {
        return std::nullopt;
    }
    const double v = i18n::leadingDouble(value);
    const double whole = std::floor(v / 100);
    const double d = whole + (v - whole * 100) / 60;
    if (!std::isfinite(d) || d < 0 || d > limit) {
        return std::nullopt;
    }
    return hemisphere == "S" || hemisphere == "W" ? -d : d;
}

int twoDigits(std::string_view t, std::size_t at) {
    if (t.size() < at + 2 || t[at] < '0' || t[at] > '9' || t[at + 1] < '0' || t[at + 1] > '9') {
        return -1;
    }
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

int timeOfDay(std::string_view t) {
    const int h = twoDigits(t, 0);
    const int m = twoDigits(t, 2);
    const int s = twoDigits(t, 4);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60) {
        return -1;
    }
    double fraction = t.size() > 6 && t[6] == '.' ? i18n::leadingDouble(t.substr(6)) : 0.0;
    if (!(fraction >= 0 && fraction < 1)) {
        fraction = 0; // ".1e300" and the like
    }
    return ((h * 60 + m) * 60 + s) * 1000 + static_cast<int>(std::lround(fraction * 1000));
}

} // namespace

std::optional<NmeaSentence> parseNmeaSentence(std::string_view line) {
    const std::size_t dollar = line.find('$');
    if (dollar == line.npos) {
        return std::nullopt;
    }
    line.remove_prefix(dollar + 1);
    const std::size_t end = line.find_first_of("\r\n");
    line = line.substr(0, end);
    if (const std::size_t star = line.find('*'); star != line.npos) {
        const std::string_view body = line.substr(0, star);
        unsigned sum = 0;
        for (const char c : body) {
            sum ^= static_cast<unsigned char>(c);
        }
        if (line.size() >= star + 3) {
            const int hi = hexDigit(line[star + 1]);
            const int lo = hexDigit(line[star + 2]);
            if (hi < 0 || lo < 0 || static_cast<unsigned>(hi * 16 + lo) != sum) {
                return std::nullopt; // damaged in transit
            }
        }
        line = body;
    }
    const auto f = fields(line);
    if (f[0].size() != 5) {
        return std::nullopt;
    }
    const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    NmeaSentence s;
    const std::string_view kind = f[0].substr(2);
    if (kind == "RMC") {
        s.rmc = true;
        s.timeOfDayMs = timeOfDay(field(1));
        const auto lat = degrees(field(3), field(4), 90);
        const auto lon = degrees(field(5), field(6), 180);
        s.valid = field(2) == "A" && lat && lon;
        if (s.valid) {
            s.fix = {*lat, *lon};
        }
        s.speedKmh = field(7).empty() ? 0.0 : i18n::leadingDouble(field(7)) * kKmhPerKnotSpeed;
        const std::string_view date = field(9);
        if (s.timeOfDayMs >= 0 && date.size() >= 6) {
            const std::int64_t midnight = utcMilliseconds(
                2000 + twoDigits(date, 4), twoDigits(date, 2), twoDigits(date, 0), 0, 0, 0, 0);
            s.utcMs = midnight == 0 ? 0 : midnight + s.timeOfDayMs;
        }
    } else if (kind == "GGA") {
        s.timeOfDayMs = timeOfDay(field(1));
        const auto lat = degrees(field(2), field(3), 90);
        const auto lon = degrees(field(4), field(5), 180);
        s.valid = !field(6).empty() && field(6) != "0" && lat && lon;
        if (s.valid) {
            s.fix = {*lat, *lon};
        }
    } else {
        return std::nullopt;
    }
    return s;
}

void addNmeaAt(std::string_view text, std::uint32_t timeMs, bool rmcOnly, LayoutReadings& out) {
    std::size_t at = 0;
    while ((at = text.find('$', at)) != text.npos) {
        const auto s = parseNmeaSentence(text.substr(at));
        ++at;
        if (!s || !s->valid || (rmcOnly && !s->rmc)) {
            continue;
        }
        DriveReading r;
        r.timeMs = timeMs;
        r.hasFix = true;
        r.fix = s->fix;
        r.speedKmh = s->speedKmh;
        r.utcMs = s->utcMs;
        out.readings.push_back(r);
    }
}

LayoutReadings readNmeaLines(std::string_view text) {
    LayoutReadings out;
    const bool rmcOnly = text.find("RMC,") != text.npos;
    int firstMs = -1;
    std::int64_t dayOffset = 0;
    int lastMs = -1;
    for (const std::string_view line : textLines(text)) {
        const auto s = parseNmeaSentence(line);
        if (!s || s->timeOfDayMs < 0 || (rmcOnly && !s->rmc)) {
            continue;
        }
        if (firstMs < 0) {
            firstMs = s->timeOfDayMs;
        }
        if (lastMs >= 0 && s->timeOfDayMs < lastMs - kMsPerDay / 2) {
            dayOffset += kMsPerDay; // past midnight
        }
        lastMs = s->timeOfDayMs;
        if (!s->valid) {
            continue;
        }
        const std::int64_t t = s->timeOfDayMs + dayOffset - firstMs;
        if (t < 0 || t > std::int64_t{kMaxDurationSeconds} * 1000) {
            continue;
        }
        DriveReading r;
        r.timeMs = static_cast<std::uint32_t>(t);
        r.hasFix = true;
        r.fix = s->fix;
        r.speedKmh = s->speedKmh;
        r.utcMs = s->utcMs;
        out.readings.push_back(r);
    }
    fillMissingSpeeds(out.readings);
    return out;
}

bool isTextTrack(const Mp4Track& track) {
    return track.handler == fourcc("text") || track.handler == fourcc("sbtl") ||
           track.handler == fourcc("subt");
}

bool carriesNmea(const ByteSource& source, const Mp4Track& track) {
    if (!isTextTrack(track)) {
        return false;
    }
    for (std::size_t i = 0; i < std::min(kProbeSamples, track.samples.size()); ++i) {
        const Mp4Sample& s = track.samples[i];
        const auto bytes = source.bytes(s.offset, std::min(s.size, kMaxTextSampleBytes));
        if (const std::string_view text = sampleText(bytes);
            text.find("RMC,") != text.npos || text.find("GGA,") != text.npos) {
            return true;
        }
    }
    return false;
}

LayoutReadings readNmeaTrack(const ByteSource& source, const Mp4Track& track) {
    LayoutReadings out;
    out.layout = "NMEA text track";
    bool rmcSeen = false;
    for (const Mp4Sample& s : track.samples) {
        if (s.size > kMaxTextSampleBytes) {
            out.note("a text sample too big to be real");
            continue;
        }
        const auto bytes = source.bytes(s.offset, s.size);
        const std::string_view text = sampleText(bytes);
        rmcSeen = rmcSeen || text.find("RMC,") != text.npos;
        const auto time = track.milliseconds(s.time);
        if (time >= 0 && time <= std::int64_t{kMaxDurationSeconds} * 1000) {
            addNmeaAt(text, static_cast<std::uint32_t>(time), rmcSeen, out);
        }
    }
    fillMissingSpeeds(out.readings);
    return out;
}

} // namespace kivo::drivedata
