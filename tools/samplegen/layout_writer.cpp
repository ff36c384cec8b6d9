#include "tools/samplegen/layout_writer.h"

#include "drivedata/byte_source.h"
#include "drivedata/mp4_index.h"
#include "tools/samplegen/drive_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace kivo::samplegen {
namespace {

Bytes fullBox(const char* type, std::uint32_t versionFlags, const Bytes& payload) {
    Bytes p;
    putBe32(p, versionFlags);
    p.insert(p.end(), payload.begin(), payload.end());
    return box(type, p);
}

std::uint32_t floatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

Bytes trackBox(const TrackSpec& t, std::uint32_t id, std::uint64_t firstOffset) {
    std::uint64_t total = 0;
    for (const std::uint32_t d : t.durations) {
        total += d;
    }
    Bytes tkhd(84, 0);
    tkhd[3] = 3; // enabled, in movie
    tkhd[15] = static_cast<std::uint8_t>(id);
    Bytes mdhd;
    putBe32(mdhd, 0);
    putBe32(mdhd, 0);
    putBe32(mdhd, t.timescale);
    putBe32(mdhd, static_cast<std::uint32_t>(total));
    putBe32(mdhd, 0x55c40000); // language "und"
    Bytes hdlr;
    putBe32(hdlr, 0);
    putText(hdlr, t.handler);
    hdlr.resize(hdlr.size() + 12, 0);
    hdlr.push_back(0);
    Bytes stsd;
    putBe32(stsd, 1);
    stsd.insert(stsd.end(), t.sampleEntry.begin(), t.sampleEntry.end());
    Bytes stts;
    putBe32(stts, static_cast<std::uint32_t>(t.samples.size()));
    for (const std::uint32_t d : t.durations) {
        putBe32(stts, 1);
        putBe32(stts, d);
    }
    // One chunk holds all the track's samples, one after another.
    Bytes stsc;
    putBe32(stsc, 1);
    putBe32(stsc, 1);
    putBe32(stsc, static_cast<std::uint32_t>(t.samples.size()));
    putBe32(stsc, 1);
    Bytes stsz;
    putBe32(stsz, 0);
    putBe32(stsz, static_cast<std::uint32_t>(t.samples.size()));
    for (const Bytes& s : t.samples) {
        putBe32(stsz, static_cast<std::uint32_t>(s.size()));
    }
    Bytes stco;
    putBe32(stco, 1);
    putBe32(stco, static_cast<std::uint32_t>(firstOffset));
    const Bytes stbl = box("stbl", concat({fullBox("stsd", 0, stsd), fullBox("stts", 0, stts),
                                           fullBox("stsc", 0, stsc), fullBox("stsz", 0, stsz),
                                           fullBox("stco", 0, stco)}));
    Bytes dref;
    putBe32(dref, 1);
    const Bytes dinf = box("dinf", fullBox("dref", 0, concat({dref, fullBox("url ", 1, {})})));
    const Bytes minf = box("minf", concat({dinf, stbl}));
    const Bytes mdia =
        box("mdia", concat({fullBox("mdhd", 0, mdhd), fullBox("hdlr", 0, hdlr), minf}));
    return box("trak", concat({box("tkhd", tkhd), mdia}));
}

} // namespace

void putBe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void putBe32(Bytes& out, std::uint32_t v) {
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}
void putLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
void putText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& b : parts) {
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes box(const char* type, const Bytes& payload) {
    Bytes out;
    putBe32(out, static_cast<std::uint32_t>(payload.size() + 8));
    putText(out, std::string(type, 4));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes writeMp4(const Mp4Spec& spec) {
    Bytes ftyp;
    putText(ftyp, "isom");
    putBe32(ftyp, 512);
    putText(ftyp, "isomiso2mp41");
    Bytes out = box("ftyp", ftyp);
    const std::uint64_t mdatStart = out.size();
    Bytes mdat;
    std::vector<std::uint64_t> trackOffsets;
    for (const TrackSpec& t : spec.tracks) {
        trackOffsets.push_back(mdatStart + 8 + mdat.size());
        for (const Bytes& s : t.samples) {
            mdat.insert(mdat.end(), s.begin(), s.end());
        }
    }
    const std::uint64_t extraOffset = mdatStart + 8 + mdat.size();
    mdat.insert(mdat.end(), spec.extraMedia.begin(), spec.extraMedia.end());
    const Bytes media = box("mdat", mdat);
    out.insert(out.end(), media.begin(), media.end());
    for (const Bytes& b : spec.topBoxes) {
        out.insert(out.end(), b.begin(), b.end());
    }
    Bytes mvhd(96, 0);
    mvhd[14] = 0x03; // timescale 1000
    mvhd[15] = 0xe8;
    mvhd[21] = 0x01; // rate 1.0
    mvhd[24] = 0x01; // volume 1.0
    std::uint64_t longestMs = 0;
    for (const TrackSpec& t : spec.tracks) {
        std::uint64_t total = 0;
        for (const std::uint32_t d : t.durations) {
            total += d;
        }
        longestMs = std::max(longestMs, t.timescale == 0 ? 0 : total * 1000 / t.timescale);
    }
    for (int i = 0; i < 4; ++i) {
        mvhd[16 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(longestMs >> (24 - 8 * i));
    }
    Bytes moov = box("mvhd", mvhd);
    for (std::size_t i = 0; i < spec.tracks.size(); ++i) {
        const Bytes trak =
            trackBox(spec.tracks[i], static_cast<std::uint32_t>(i + 1), trackOffsets[i]);
        moov.insert(moov.end(), trak.begin(), trak.end());
    }
    if (spec.movieBoxes) {
        for (const Bytes& b : spec.movieBoxes(extraOffset)) {
            moov.insert(moov.end(), b.begin(), b.end());
        }
    }
    const Bytes movie = box("moov", moov);
    out.insert(out.end(), movie.begin(), movie.end());
    return out;
}

Bytes plainSampleEntry(const char* format) {
    Bytes entry(8, 0);
    entry[7] = 1; // data reference index
    return box(format, entry);
}

Bytes gpmfRecord(const char* key, char type, std::size_t structSize, std::size_t repeat,
                 const Bytes& data) {
    Bytes out;
    putText(out, std::string(key, 4));
    out.push_back(static_cast<std::uint8_t>(type));
    out.push_back(static_cast<std::uint8_t>(structSize));
    putBe16(out, static_cast<std::uint32_t>(repeat));
    out.insert(out.end(), data.begin(), data.end());
    out.resize((out.size() + 3) & ~std::size_t{3}, 0);
    return out;
}

Bytes gpmfPayload(const std::vector<DriveFix>& fixes, const std::string& gpsu, int gpsFix,
                  const std::vector<std::array<double, 3>>& accelMs2) {
    constexpr std::int32_t kDegreeScale = 10000000;
    constexpr std::int32_t kMetreScale = 1000;
    constexpr std::int32_t kAccelScale = 418; // as the cameras write it
    Bytes scal;
    for (const std::int32_t s : {kDegreeScale, kDegreeScale, kMetreScale, kMetreScale, 100}) {
        putBe32(scal, static_cast<std::uint32_t>(s));
    }
    Bytes fix;
    putBe32(fix, static_cast<std::uint32_t>(gpsFix));
    Bytes gps5;
    for (const DriveFix& f : fixes) {
        putBe32(gps5, static_cast<std::uint32_t>(std::lround(f.latitude * kDegreeScale)));
        putBe32(gps5, static_cast<std::uint32_t>(std::lround(f.longitude * kDegreeScale)));
        putBe32(gps5, 12000); // altitude 12 m
        putBe32(gps5, static_cast<std::uint32_t>(std::lround(f.speedMs * kMetreScale)));
        putBe32(gps5, static_cast<std::uint32_t>(std::lround(f.speedMs * 100)));
    }
    Bytes utc;
    putText(utc, gpsu);
    Bytes gpsBody = concat({gpmfRecord("GPSF", 'L', 4, 1, fix), gpmfRecord("GPSU", 'U', 16, 1, utc),
                            gpmfRecord("SCAL", 'l', 4, 5, scal),
                            gpmfRecord("GPS5", 'l', 20, fixes.size(), gps5)});
    Bytes accl;
    for (const auto& a : accelMs2) {
        for (const double v : a) {
            putBe16(accl, static_cast<std::uint16_t>(
                              static_cast<std::int16_t>(std::lround(v * kAccelScale))));
        }
    }
    Bytes accelScale;
    putBe16(accelScale, kAccelScale);
    Bytes accelBody = concat({gpmfRecord("SCAL", 's', 2, 1, accelScale),
                              gpmfRecord("ACCL", 's', 6, accelMs2.size(), accl)});
    const auto nested = [](const char* key, const Bytes& body) {
        Bytes out;
        putText(out, std::string(key, 4));
        out.push_back(0);
        out.push_back(4);
        putBe16(out, static_cast<std::uint32_t>(body.size() / 4));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    Bytes name;
    putText(name, "Camera");
    const Bytes devc = concat({gpmfRecord("DVNM", 'c', 1, name.size(), name),
                               nested("STRM", accelBody), nested("STRM", gpsBody)});
    return nested("DEVC", devc);
}

Bytes novatekBlock(const NovatekFix& f, int fieldShift) {
    Bytes b;
    b.resize(0x10 + static_cast<std::size_t>(fieldShift), 0);
    std::memcpy(b.data() + 4, "freeGPS ", 8);
    for (const int v : {f.hour, f.minute, f.second, f.year2, f.month, f.day}) {
        putLe32(b, static_cast<std::uint32_t>(v));
    }
    b.push_back(static_cast<std::uint8_t>(f.status));
    b.push_back(static_cast<std::uint8_t>(f.ns));
    b.push_back(static_cast<std::uint8_t>(f.ew));
    b.push_back(0);
    for (const float v : {f.latitudeDdmm, f.longitudeDdmm, f.knots, f.course}) {
        putLe32(b, floatBits(v));
    }
    for (const std::int32_t a : f.accel) {
        putLe32(b, static_cast<std::uint32_t>(a));
    }
    b.resize(0x100, 0);
    const auto size = static_cast<std::uint32_t>(b.size());
    b[0] = static_cast<std::uint8_t>(size >> 24);
    b[1] = static_cast<std::uint8_t>(size >> 16);
    b[2] = static_cast<std::uint8_t>(size >> 8);
    b[3] = static_cast<std::uint8_t>(size);
    return b;
}

Bytes novatekGpsBox(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& blocks) {
    Bytes p;
    putBe32(p, 0x101); // version word
    putBe32(p, static_cast<std::uint32_t>(blocks.size()));
    for (const auto& [offset, size] : blocks) {
        putBe32(p, offset);
        putBe32(p, size);
    }
    return box("gps ", p);
}

Bytes blackVueSensorRecords(const std::vector<BlackVueG>& g) {
    Bytes sensor;
    for (const BlackVueG& r : g) {
        putBe32(sensor, r.ms);
        for (const std::int16_t a : r.axis) {
            putBe16(sensor, static_cast<std::uint16_t>(a));
        }
    }
    sensor.resize(sensor.size() + 10, 0xFF);
    return sensor;
}

Bytes blackVueFreeBox(const std::string& gpsLines, const std::vector<BlackVueG>& g) {
    Bytes gps;
    putText(gps, gpsLines);
    const Bytes sensor = blackVueSensorRecords(g);
    Bytes p;
    for (const auto& [tag, data] : {std::pair{"gps ", gps}, std::pair{"3gf ", sensor}}) {
        putBe32(p, static_cast<std::uint32_t>(data.size()));
        putText(p, tag);
        p.insert(p.end(), data.begin(), data.end());
    }
    return box("free", p);
}

Bytes textSample(const std::string& text) {
    Bytes out;
    putBe16(out, static_cast<std::uint32_t>(text.size()));
    putText(out, text);
    return out;
}

std::string rmcSentence(int hour, int minute, int second, int millis, double latitude,
                        double longitude, double knots, int day, int month, int year2,
                        const char* talker) {
    char body[160];
    std::snprintf(body, sizeof body,
                  "%sRMC,%02d%02d%02d.%03d,A,%s,%c,%s,%c,%.2f,0.0,%02d%02d%02d,,,A", talker, hour,
                  minute, second, millis, nmeaCoordinate(std::fabs(latitude), false).c_str(),
                  latitude < 0 ? 'S' : 'N', nmeaCoordinate(std::fabs(longitude), true).c_str(),
                  longitude < 0 ? 'W' : 'E', knots, day, month, year2);
    return "$" + std::string(body) + "*" + nmeaChecksum(body);
}

namespace {

constexpr double kStartLatitude = 37.5665;
constexpr double kStartLongitude = 126.978;
constexpr double kMetresPerDegree = 111320.0;
constexpr int kGpmfFixesPerSecond = 18;
constexpr int kGpmfAccelPerSecond = 200;
constexpr int kBlackVueGPerSecond = 10;
// 2013-04-05 12:00:00 UTC
constexpr std::int64_t kStartUtcMs = 1365163200000LL;

struct Point {
    double latitude;
    double longitude;
    double speedMs;
};

// A drive north-east at a speed that swings between 30 and 70 km/h, at time t seconds.
Point pointAt(double t) {
    const double kmh = 50 + 20 * std::sin(t / 20);
    const double metres = 50 / 3.6 * t - 20 * 20 / 3.6 * (std::cos(t / 20) - 1);
    const double along = metres / kMetresPerDegree / std::sqrt(2.0);
    return {kStartLatitude + along,
            kStartLongitude + along / std::cos(kStartLatitude * 3.14159265 / 180), kmh / 3.6};
}

std::string gpsu(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d.%03d", t.tm_year % 100, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

std::string rmcAt(double t) {
    const Point p = pointAt(t);
    const auto ms = static_cast<std::int64_t>(std::llround(t * 1000)) + kStartUtcMs;
    const std::int64_t day = ms % 86400000;
    return rmcSentence(static_cast<int>(day / 3600000), static_cast<int>(day / 60000 % 60),
                       static_cast<int>(day / 1000 % 60), static_cast<int>(day % 1000), p.latitude,
                       p.longitude, p.speedMs * 3.6 / 1.852, 5, 4, 13);
}

// The length of each NAL unit's length prefix in an avc1 sample entry, 0 when it has none.
int nalLengthSize(const Bytes& entry) {
    static constexpr char kAvcC[] = "avcC";
    for (std::size_t i = 0; i + 9 < entry.size(); ++i) {
        if (std::memcmp(entry.data() + i, kAvcC, 4) == 0) {
            return (entry[i + 8] & 3) + 1;
        }
    }
    return 0;
}

// The picture without its SEI NAL units (where the native records ride).
Bytes withoutSei(const Bytes& sample, int lengthSize) {
    if (lengthSize == 0) {
        return sample;
    }
    Bytes out;
    std::size_t at = 0;
    while (at + static_cast<std::size_t>(lengthSize) <= sample.size()) {
        std::size_t length = 0;
        for (int i = 0; i < lengthSize; ++i) {
            length = length << 8 | sample[at + static_cast<std::size_t>(i)];
        }
        const std::size_t end = std::min(sample.size(), at + lengthSize + length);
        const bool sei = at + lengthSize < sample.size() && (sample[at + lengthSize] & 0x1F) == 6;
        if (!sei) {
            out.insert(out.end(), sample.begin() + static_cast<std::ptrdiff_t>(at),
                       sample.begin() + static_cast<std::ptrdiff_t>(end));
        }
        at = end;
    }
    return out;
}

std::string sideText(Layout layout, int seconds) {
    std::string text;
    if (layout == Layout::NmeaFile) {
        for (int s = 0; s < seconds; ++s) {
            text += rmcAt(s) + "\r\n";
        }
    } else if (layout == Layout::GpxFile) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" "
               "creator=\"samplegen\"><trk><trkseg>\n";
        for (int s = 0; s < seconds; ++s) {
            const Point p = pointAt(s);
            const std::time_t at = static_cast<std::time_t>(kStartUtcMs / 1000 + s);
            std::tm t{};
            gmtime_r(&at, &t);
            char line[200];
            std::snprintf(line, sizeof line,
                          "<trkpt lat=\"%.7f\" lon=\"%.7f\"><time>%04d-%02d-%02dT%02d:%02d:%02dZ"
                          "</time></trkpt>\n",
                          p.latitude, p.longitude, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                          t.tm_hour, t.tm_min, t.tm_sec);
            text += line;
        }
        text += "</trkseg></trk></gpx>\n";
    } else {
        for (int s = 0; s < seconds; ++s) {
            const Point p = pointAt(s);
            char cue[200];
            std::snprintf(cue, sizeof cue,
                          "%d\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,000\n"
                          "[latitude: %.6f] [longitude: %.6f] [altitude: 30.0]\n\n",
                          s + 1, s / 3600, s / 60 % 60, s % 60, (s + 1) / 3600, (s + 1) / 60 % 60,
                          (s + 1) % 60, p.latitude, p.longitude);
            text += cue;
        }
    }
    return text;
}

// The BlackVue blocks of a drive: NMEA lines after their Unix time, G records.
struct BlackVueDrive {
    std::string lines;
    std::vector<BlackVueG> g;
};

BlackVueDrive blackVueDrive(int seconds) {
    BlackVueDrive drive;
    for (int s = 0; s < seconds; ++s) {
        drive.lines += "[" + std::to_string(kStartUtcMs + s * 1000LL) + "]" + rmcAt(s) + "\n";
        for (int i = 0; i < kBlackVueGPerSecond; ++i) {
            drive.g.push_back({static_cast<std::uint32_t>(s * 1000 + i * 100), {1, 0, 10}});
        }
    }
    return drive;
}

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

bool writeSideFile(const std::string& recording, const char* extension, const std::string& text) {
    std::filesystem::path side(recording);
    side.replace_extension(extension);
    std::ofstream out(side, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

bool layoutNamed(const std::string& name, Layout& layout) {
    static const std::pair<const char*, Layout> kNames[] = {
        {"gpmf", Layout::Gpmf},         {"novatek", Layout::Novatek},
        {"blackvue", Layout::BlackVue}, {"nmea-track", Layout::NmeaTrack},
        {"nmea", Layout::NmeaFile},     {"gpx", Layout::GpxFile},
        {"srt", Layout::SrtFile},       {"blackvue-files", Layout::BlackVueFiles}};
    for (const auto& [n, l] : kNames) {
        if (name == n) {
            layout = l;
            return true;
        }
    }
    return false;
}

std::string writeLayoutRecording(const std::string& nativePath, const std::string& outPath,
                                 Layout layout, int seconds) {
    const auto source = drivedata::FileSource::open(nativePath);
    if (!source) {
        return "cannot read " + nativePath;
    }
    const drivedata::Mp4File native = drivedata::readMp4(*source);
    Mp4Spec spec;
    bool firstVideo = true;
    for (const drivedata::Mp4Track& t : native.tracks) {
        TrackSpec copy;
        copy.handler = std::string{char(t.handler >> 24), char(t.handler >> 16),
                                   char(t.handler >> 8), char(t.handler)};
        copy.sampleEntry = t.sampleEntry;
        copy.timescale = t.timescale;
        const int lengthSize =
            firstVideo && copy.handler == "vide" ? nalLengthSize(t.sampleEntry) : 0;
        firstVideo = firstVideo && copy.handler != "vide";
        for (const drivedata::Mp4Sample& s : t.samples) {
            copy.samples.push_back(withoutSei(source->bytes(s.offset, s.size), lengthSize));
            copy.durations.push_back(s.duration);
        }
        spec.tracks.push_back(std::move(copy));
    }
    if (spec.tracks.empty()) {
        return "no tracks in " + nativePath;
    }
    switch (layout) {
    case Layout::Gpmf: {
        TrackSpec data;
        data.handler = "meta";
        data.sampleEntry = plainSampleEntry("gpmd");
        for (int s = 0; s < seconds; ++s) {
            std::vector<DriveFix> fixes;
            for (int i = 0; i < kGpmfFixesPerSecond; ++i) {
                const Point p = pointAt(s + static_cast<double>(i) / kGpmfFixesPerSecond);
                fixes.push_back({p.latitude, p.longitude, p.speedMs});
            }
            std::vector<std::array<double, 3>> accel;
            for (int i = 0; i < kGpmfAccelPerSecond; ++i) {
                accel.push_back({0.3 * std::sin(i / 7.0), 9.80665, 0.2 * std::cos(i / 5.0)});
            }
            data.samples.push_back(gpmfPayload(fixes, gpsu(kStartUtcMs + s * 1000LL), 3, accel));
            data.durations.push_back(1000);
        }
        spec.tracks.push_back(std::move(data));
        break;
    }
    case Layout::Novatek: {
        std::vector<std::uint32_t> sizes;
        for (int s = 0; s < seconds; ++s) {
            const Point p = pointAt(s);
            const auto toDdmm = [](double degrees) {
                const double whole = std::floor(degrees);
                return static_cast<float>(whole * 100 + (degrees - whole) * 60);
            };
            NovatekFix f;
            const std::int64_t day = (kStartUtcMs + s * 1000LL) % 86400000;
            f.hour = static_cast<int>(day / 3600000);
            f.minute = static_cast<int>(day / 60000 % 60);
            f.second = static_cast<int>(day / 1000 % 60);
            f.year2 = 13;
            f.month = 4;
            f.day = 5;
            f.latitudeDdmm = toDdmm(p.latitude);
            f.longitudeDdmm = toDdmm(p.longitude);
            f.knots = static_cast<float>(p.speedMs * 3.6 / 1.852);
            f.accel[2] = 256;
            const Bytes block = novatekBlock(f);
            sizes.push_back(static_cast<std::uint32_t>(block.size()));
            spec.extraMedia.insert(spec.extraMedia.end(), block.begin(), block.end());
        }
        spec.movieBoxes = [sizes](std::uint64_t at) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
            for (const std::uint32_t size : sizes) {
                list.emplace_back(static_cast<std::uint32_t>(at), size);
                at += size;
            }
            return std::vector<Bytes>{novatekGpsBox(list)};
        };
        break;
    }
    case Layout::BlackVue: {
        const BlackVueDrive drive = blackVueDrive(seconds);
        spec.topBoxes.push_back(blackVueFreeBox(drive.lines, drive.g));
        break;
    }
    case Layout::BlackVueFiles: {
        const BlackVueDrive drive = blackVueDrive(seconds);
        if (!writeSideFile(outPath, ".gps", drive.lines) ||
            !writeSideFile(outPath, ".3gf", asText(blackVueSensorRecords(drive.g)))) {
            return "cannot write the side files of " + outPath;
        }
        break;
    }
    case Layout::NmeaTrack: {
        TrackSpec text;
        text.handler = "text";
        text.sampleEntry = plainSampleEntry("tx3g");
        for (int s = 0; s < seconds; ++s) {
            text.samples.push_back(textSample(rmcAt(s)));
            text.durations.push_back(1000);
        }
        spec.tracks.push_back(std::move(text));
        break;
    }
    case Layout::NmeaFile:
    case Layout::GpxFile:
    case Layout::SrtFile: {
        const char* extension = layout == Layout::NmeaFile  ? ".nmea"
                                : layout == Layout::GpxFile ? ".gpx"
                                                            : ".srt";
        if (!writeSideFile(outPath, extension, sideText(layout, seconds))) {
            return "cannot write the side file of " + outPath;
        }
        break;
    }
    }
    const Bytes file = writeMp4(spec);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return out ? "" : "cannot write " + outPath;
}

} // namespace kivo::samplegen
