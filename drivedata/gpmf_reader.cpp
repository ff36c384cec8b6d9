#include "drivedata/gpmf_reader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace kivo::drivedata {
namespace {

constexpr int kMaxNesting = 8;
// Payloads are about a second of telemetry, tens of kilobytes; a bigger one is damage.
constexpr std::uint32_t kMaxPayloadBytes = 8u << 20;
// GPS9 carries its UTC as days and seconds since 2000-01-01.
constexpr std::int64_t kUnixMsAt2000 = 946684800000LL;
constexpr std::int64_t kMsPerDay = 86400000LL;
// GPSF values from which the position is usable (2-D or 3-D fix).
constexpr double kMinFix = 2.0;

std::size_t typeSize(char type) {
    switch (type) {
    case 'b':
    case 'B':
    case 'c':
        return 1;
    case 's':
    case 'S':
        return 2;
    case 'l':
    case 'L':
    case 'f':
    case 'q':
    case 'F':
        return 4;
    case 'd':
    case 'j':
    case 'J':
    case 'Q':
        return 8;
    default:
        return 0;
    }
}

double numberAt(char type, const std::uint8_t* p) {
    switch (type) {
    case 'b':
        return static_cast<std::int8_t>(p[0]);
    case 'B':
        return p[0];
    case 's':
        return static_cast<std::int16_t>(be16(p));
    case 'S':
        return be16(p);
    case 'l':
        return static_cast<std::int32_t>(be32(p));
    case 'L':
        return be32(p);
    case 'q':
        return static_cast<std::int32_t>(be32(p)) / 65536.0;
    case 'f': {
        const std::uint32_t bits = be32(p);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case 'd': {
        const std::uint64_t bits = be64(p);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 'j':
        return static_cast<double>(static_cast<std::int64_t>(be64(p)));
    case 'J':
        return static_cast<double>(be64(p));
    case 'Q':
        return static_cast<double>(static_cast<std::int64_t>(be64(p))) / 4294967296.0;
    default:
        return 0;
    }
}

struct Klv {
    std::uint32_t key = 0;
    char type = 0;
    std::size_t structSize = 0;
    std::size_t repeat = 0;
    std::span<const std::uint8_t> data; // structSize * repeat bytes
};

// The sticky values of one stream (STRM) that its data records are read with.
struct Stream {
    std::vector<double> scale;
    std::string complexType; // TYPE: element types of a '?' structure
    double fix = -1;         // GPSF, -1 when not given
    std::int64_t utcMs = 0;  // GPSU
};

double scaleOf(const Stream& s, std::size_t element) {
    const double v = s.scale.empty()            ? 1.0
                     : s.scale.size() == 1      ? s.scale[0]
                     : element < s.scale.size() ? s.scale[element]
                                                : 1.0;
    return v == 0 ? 1.0 : v;
}

// GPS9's days since 2000 and seconds of the day as UTC ms; 0 for values no clock gives.
std::int64_t gps9Time(double days, double seconds) {
    constexpr double kMaxDays = 200 * 366;
    if (!(days >= 0 && days < kMaxDays && seconds >= 0 && seconds < 86401)) {
        return 0;
    }
    return kUnixMsAt2000 + static_cast<std::int64_t>(days) * kMsPerDay +
           static_cast<std::int64_t>(std::llround(seconds * 1000));
}

// "yymmddhhmmss.sss"
std::int64_t gpsuTime(std::span<const std::uint8_t> text) {
    if (text.size() < 16) {
        return 0;
    }
    const std::string_view t(reinterpret_cast<const char*>(text.data()), 16);
    const auto two = [&](std::size_t at) {
        const char a = t[at];
        const char b = t[at + 1];
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
    };
    const int ms = (t[13] - '0') * 100 + (t[14] - '0') * 10 + (t[15] - '0');
    return utcMilliseconds(2000 + two(0), two(2), two(4), two(6), two(8), two(10),
                           t[12] == '.' ? ms : -1);
}

class Parser {
public:
    Parser(std::int64_t startMs, std::int64_t durationMs, LayoutReadings& out)
        : startMs_(startMs), durationMs_(durationMs), out_(out) {}

    void records(std::span<const std::uint8_t> bytes, int depth, Stream* stream) {
        if (depth > kMaxNesting) {
            out_.note("GPMF nested too deep");
            return;
        }
        std::size_t at = 0;
        while (bytes.size() - at >= 8) {
            Klv k;
            const auto* h = bytes.data() + at;
            k.key = be32(h);
            k.type = static_cast<char>(h[4]);
            k.structSize = h[5];
            k.repeat = be16(h + 6);
            const std::size_t length = k.structSize * k.repeat;
            const std::size_t padded = (length + 3) & ~std::size_t{3};
            if (k.key == 0) {
                return; // padding at the end of a payload
            }
            if (padded > bytes.size() - at - 8) {
                out_.note("a GPMF record runs past its payload (damaged)");
                return;
            }
            k.data = bytes.subspan(at + 8, length);
            at += 8 + padded;
            if (k.type == 0) {
                if (k.key == fourcc("STRM")) {
                    Stream inner;
                    records(k.data, depth + 1, &inner);
                } else {
                    records(k.data, depth + 1, stream);
                }
            } else if (stream != nullptr) {
                value(k, *stream);
            }
        }
    }

private:
    std::vector<double> numbers(const Klv& k) const {
        std::vector<double> v;
        const std::size_t size = typeSize(k.type);
        if (size == 0) {
            return v;
        }
        for (std::size_t i = 0; i + size <= k.data.size(); i += size) {
            v.push_back(numberAt(k.type, k.data.data() + i));
        }
        return v;
    }

    std::int64_t timeOf(std::size_t i, std::size_t count) const {
        return startMs_ + durationMs_ * static_cast<std::int64_t>(i) /
                              static_cast<std::int64_t>(std::max<std::size_t>(count, 1));
    }

    // Readings past the longest recording the tables hold are left out.
    static bool inRange(std::int64_t ms) {
        return ms >= 0 && ms <= std::int64_t{kMaxDurationSeconds} * 1000;
    }

    void value(const Klv& k, Stream& s) {
        if (k.key == fourcc("SCAL")) {
            s.scale = numbers(k);
        } else if (k.key == fourcc("TYPE")) {
            s.complexType.assign(reinterpret_cast<const char*>(k.data.data()), k.data.size());
        } else if (k.key == fourcc("GPSF")) {
            const auto v = numbers(k);
            s.fix = v.empty() ? -1 : v[0];
        } else if (k.key == fourcc("GPSU") && k.type == 'U') {
            s.utcMs = gpsuTime(k.data);
        } else if (k.key == fourcc("GPS5")) {
            gps(k, s, false);
        } else if (k.key == fourcc("GPS9")) {
            gps(k, s, true);
        } else if (k.key == fourcc("ACCL")) {
            accl(k, s);
        }
    }

    // The elements of one structure as numbers, by the record's type or its TYPE string.
    bool elements(const Klv& k, const Stream& s, const std::uint8_t* p, std::vector<double>& v) {
        v.clear();
        if (k.type != '?') {
            const std::size_t size = typeSize(k.type);
            for (std::size_t off = 0; size != 0 && off + size <= k.structSize; off += size) {
                v.push_back(numberAt(k.type, p + off) / scaleOf(s, v.size()));
            }
            return !v.empty();
        }
        std::size_t off = 0;
        for (const char t : s.complexType) {
            const std::size_t size = typeSize(t);
            if (size == 0 || off + size > k.structSize) {
                return false;
            }
            v.push_back(numberAt(t, p + off) / scaleOf(s, v.size()));
            off += size;
        }
        return !v.empty();
    }

    void gps(const Klv& k, Stream& s, bool nine) {
        if (nine && k.type == '?' && s.complexType.empty()) {
            s.complexType = "lllllllSS";
        }
        std::vector<double> v;
        for (std::size_t i = 0; i < k.repeat; ++i) {
            if (!elements(k, s, k.data.data() + i * k.structSize, v) || v.size() < 4) {
                out_.note("a GPMF GPS record of an unknown shape");
                return;
            }
            const double fix = nine ? (v.size() >= 9 ? v[8] : -1) : s.fix;
            if (!inRange(timeOf(i, k.repeat)) || (fix >= 0 && fix < kMinFix) ||
                !std::isfinite(v[0]) || !std::isfinite(v[1]) || (v[0] == 0 && v[1] == 0) ||
                std::fabs(v[0]) > 90 || std::fabs(v[1]) > 180) {
                continue;
            }
            DriveReading r;
            r.timeMs = static_cast<std::uint32_t>(timeOf(i, k.repeat));
            r.hasFix = true;
            r.fix = {v[0], v[1]};
            r.speedKmh = v[3] * kKmhPerMetrePerSecond;
            if (nine && v.size() >= 7) {
                r.utcMs = gps9Time(v[5], v[6]);
            } else if (s.utcMs != 0) {
                r.utcMs = s.utcMs + timeOf(i, k.repeat) - startMs_;
            }
            out_.readings.push_back(r);
        }
    }

    void accl(const Klv& k, const Stream& s) {
        std::vector<double> v;
        for (std::size_t i = 0; i < k.repeat; ++i) {
            if (!elements(k, s, k.data.data() + i * k.structSize, v) || v.size() < 3) {
                return;
            }
            if (!inRange(timeOf(i, k.repeat))) {
                continue;
            }
            DriveReading r;
            r.timeMs = static_cast<std::uint32_t>(timeOf(i, k.repeat));
            r.hasG = true;
            r.gx = gUnitsFromMetresPerSecond2(v[0]);
            r.gy = gUnitsFromMetresPerSecond2(v[1]);
            r.gz = gUnitsFromMetresPerSecond2(v[2]);
            out_.readings.push_back(r);
        }
    }

    std::int64_t startMs_;
    std::int64_t durationMs_;
    LayoutReadings& out_;
};

} // namespace

void readGpmfPayload(std::span<const std::uint8_t> payload, std::int64_t startMs,
                     std::int64_t durationMs, LayoutReadings& out) {
    Parser(startMs, durationMs, out).records(payload, 0, nullptr);
}

LayoutReadings readGpmfTrack(const ByteSource& source, const Mp4Track& track) {
    LayoutReadings out;
    out.layout = "GoPro GPMF";
    for (const Mp4Sample& s : track.samples) {
        if (s.size > kMaxPayloadBytes) {
            out.note("a GPMF payload too big to be real");
            continue;
        }
        const auto bytes = source.bytes(s.offset, s.size);
        readGpmfPayload(bytes, track.milliseconds(s.time), track.milliseconds(s.duration), out);
    }
    return out;
}

} // namespace kivo::drivedata
