#include "app/settings.h"
#include "catalogue/folder_scan.h"
#include "catalogue/recording_name.h"
#include "drivedata/drive_data.h"
#include "i18n/number_text.h"
#include "player/drive_data_source.h"
#include "player/parse_filter.h"
#include "tools/kivo/command_line.h"
#include "tools/kivo/commands.h"
#include "tools/kivo/json_writer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace kivo::cli {
namespace {

namespace fs = std::filesystem;
using drivedata::DriveData;

using namespace std::chrono;

constexpr const char* kUsage = "usage: kivo drivedata RECORDING [--json]\n";
constexpr const char* kExportUsage =
    "usage: kivo export RECORDING|FOLDER --format gpx|csv [--output FILE] [--utc-offset +HH:MM]\n";
constexpr int kCoordinateDecimals = 7; // about a centimetre
constexpr int kMaxUtcOffsetMinutes = 14 * 60;

struct Loaded {
    std::optional<DriveData> data;
    int exitCode = kExitOk; // why there is no data: a missing file or an unreadable one
    std::string error;
};

// Opens a recording as the viewer does: the player's duration in whole seconds, then its drive
// data from whichever layout it has. A layout read only in part is reported on warnings.
Loaded loadRecording(const std::string& path, std::ostream& warnings) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return {std::nullopt, kExitUsage, "no such recording: " + path};
    }
    const std::int64_t ms = player::probeDurationMs(path);
    if (ms < 0) {
        return {std::nullopt, kExitFailed, "not a playable recording: " + path};
    }
    player::LoadedDriveData loaded =
        player::loadRecordingDriveData(path, static_cast<int>(ms / 1000));
    if (!loaded.problem.empty()) {
        warnings << path << ": " << loaded.source << " drive data read in part: " << loaded.problem
                 << "\n";
    }
    return {std::move(loaded.data), kExitOk, {}};
}

std::string coordinate(double degrees) {
    return i18n::fixedText(degrees, kCoordinateDecimals);
}

void printJson(const DriveData& d, std::ostream& out) {
    out << "{\"durationSeconds\": " << d.durationSeconds
        << ", \"totalDistance\": " << i18n::fixedText(d.totalDistance, 3)
        << ", \"averageSpeed\": " << d.averageSpeed << ", \"maxSpeed\": " << d.maxSpeed
        << ", \"seconds\": [";
    for (std::size_t s = 0; s < d.speedKmh.size(); ++s) {
        const auto& g = d.gSamples[s];
        out << (s == 0 ? "" : ", ") << "{\"s\": " << s
            << ", \"lat\": " << coordinate(d.fixes[s].latitude)
            << ", \"lng\": " << coordinate(d.fixes[s].longitude) << ", \"speed\": " << d.speedKmh[s]
            << ", \"g\": [" << g.x << ", " << g.y << ", " << g.z
            << "], \"mag\": " << d.gMagnitude[s] << "}";
    }
    out << "]}\n";
}

void printText(const DriveData& d, std::ostream& out) {
    out << "duration " << d.durationSeconds << " s, distance "
        << i18n::fixedText(d.totalDistance, 1) << " m, average " << d.averageSpeed << " km/h, top "
        << d.maxSpeed << " km/h\n";
    for (std::size_t s = 0; s < d.speedKmh.size(); ++s) {
        const auto& g = d.gSamples[s];
        out << s << "  " << coordinate(d.fixes[s].latitude) << " "
            << coordinate(d.fixes[s].longitude) << "  " << d.speedKmh[s] << " km/h  G " << g.x
            << " " << g.y << " " << g.z << " (" << d.gMagnitude[s] << ")\n";
    }
}

// The start of a recording, local wall time, from the date and time in its name; nothing when
// the name holds no real date.
std::optional<local_seconds> startOf(const std::string& baseName) {
    const auto name = catalogue::parseRecordingName(baseName + ".mp4");
    if (!name || !(name->recId > 0)) {
        return std::nullopt;
    }
    if (name->segment) { // another camera's name, read whole with its century
        return local_seconds{seconds{name->segment->startSeconds}};
    }
    const auto digits = static_cast<long long>(name->recId); // YYMMDDhhmmss
    const auto field = [&](long long unit) { return static_cast<int>(digits / unit % 100); };
    // Long names spell the century; the short ones are of this one.
    const int century = name->form == catalogue::NameForm::Long
                            ? (baseName[0] - '0') * 10 + (baseName[1] - '0')
                            : 20;
    const year_month_day date{year{century * 100 + field(10'000'000'000LL)},
                              month{static_cast<unsigned>(field(100'000'000))},
                              day{static_cast<unsigned>(field(1'000'000))}};
    if (!date.ok() || field(10'000) > 23 || field(100) > 59 || field(1) > 59) {
        return std::nullopt;
    }
    return local_days{date} + hours{field(10'000)} + minutes{field(100)} + seconds{field(1)};
}

std::string isoText(std::chrono::seconds sinceEpoch, const char* zone) {
    const auto dayCount = floor<days>(sinceEpoch);
    const year_month_day date{sys_days{dayCount}};
    const hh_mm_ss time{sinceEpoch - dayCount};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%s",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), zone);
    return text;
}

// A local wall time in UTC: by the given offset, or by the machine's time zone.
std::optional<sys_seconds> toUtc(local_seconds local, std::optional<minutes> utcOffset) {
    if (utcOffset) {
        return sys_seconds{local.time_since_epoch() - *utcOffset};
    }
    const auto dayCount = floor<days>(local);
    const year_month_day date{dayCount};
    const hh_mm_ss time{local - dayCount};
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(time.hours().count());
    fields.tm_min = static_cast<int>(time.minutes().count());
    fields.tm_sec = static_cast<int>(time.seconds().count());
    fields.tm_isdst = -1; // the zone's rules say whether summer time applied
    const std::time_t utc = std::mktime(&fields);
    if (utc == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return sys_seconds{seconds{utc}};
}

// "+09:00", "-3", "+05:30", "0": minutes east of UTC.
std::optional<minutes> parseUtcOffset(const std::string& text) {
    int hoursPart = 0;
    int minutesPart = 0;
    char sign = '+';
    int used = 0;
    const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::string digits = signed_ ? text.substr(1) : text;
    if (signed_) {
        sign = text[0];
    }
    const int got =
        std::sscanf(digits.c_str(), "%2d%n:%2d%n", &hoursPart, &used, &minutesPart, &used);
    if (got < 1 || static_cast<std::size_t>(used) != digits.size() || minutesPart > 59 ||
        minutesPart < 0 || hoursPart < 0) {
        return std::nullopt;
    }
    const int total = hoursPart * 60 + minutesPart;
    if (total > kMaxUtcOffsetMinutes) {
        return std::nullopt;
    }
    return minutes{sign == '-' ? -total : total};
}

struct Track {
    std::string name; // base name
    DriveData data;
    std::optional<local_seconds> start;
};

// GPX times are UTC; a recording's name gives local time.
void writeGpx(const std::vector<Track>& tracks, std::optional<minutes> utcOffset,
              std::ostream& out) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"KivoViewer\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const Track& t : tracks) {
        out << "  <trk>\n    <name>" << t.name << "</name>\n    <trkseg>\n";
        for (std::size_t s = 0; s < t.data.fixes.size(); ++s) {
            const auto& fix = t.data.fixes[s];
            if (fix.latitude == 0 || fix.longitude == 0) {
                continue; // no fix that second
            }
            out << "      <trkpt lat=\"" << coordinate(fix.latitude) << "\" lon=\""
                << coordinate(fix.longitude) << "\">";
            // The fix's own UTC where the source gives one, else the name's time.
            const std::int64_t ownMs = s < t.data.utcMs.size() ? t.data.utcMs[s] : 0;
            const auto utc = ownMs != 0 ? sys_seconds{seconds{ownMs / 1000}}
                             : t.start  ? toUtc(*t.start + seconds{s}, utcOffset)
                                        : std::optional<sys_seconds>();
            if (utc) {
                out << "<time>" << isoText(utc->time_since_epoch(), "Z") << "</time>";
            }
            out << "</trkpt>\n";
        }
        out << "    </trkseg>\n  </trk>\n";
    }
    out << "</gpx>\n";
}

// CSV times are the recording's own local wall time, as its name and the viewer show it.
void writeCsv(const std::vector<Track>& tracks, std::ostream& out) {
    out << "recording,second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z\n";
    for (const Track& t : tracks) {
        for (std::size_t s = 0; s < t.data.speedKmh.size(); ++s) {
            const auto& g = t.data.gSamples[s];
            const std::string time =
                t.start ? isoText((*t.start + seconds{s}).time_since_epoch(), "") : "";
            out << t.name << "," << s << "," << time << "," << coordinate(t.data.fixes[s].latitude)
                << "," << coordinate(t.data.fixes[s].longitude) << "," << t.data.speedKmh[s] << ","
                << g.x << "," << g.y << "," << g.z << "\n";
        }
    }
}

} // namespace

int drivedataCommand(const std::vector<std::string>& rawArgs, std::ostream& out,
                     std::ostream& err) {
    Arguments args(rawArgs);
    const bool json = args.flag("--json");
    std::string error;
    const auto rest = args.positional(error);
    if (!rest || rest->size() != 1) {
        err << (error.empty() ? "" : "kivo drivedata: " + error + "\n") << kUsage;
        return kExitUsage;
    }
    const Loaded loaded = loadRecording(rest->front(), err);
    if (!loaded.data) {
        err << "kivo drivedata: " << loaded.error << "\n";
        return loaded.exitCode;
    }
    if (json) {
        printJson(*loaded.data, out);
    } else {
        printText(*loaded.data, out);
    }
    return kExitOk;
}

int exportCommand(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
    Arguments args(rawArgs);
    const auto format = args.option("--format");
    const auto output = args.option("--output");
    const auto offsetText = args.option("--utc-offset");
    std::string error;
    const auto rest = args.positional(error);
    const auto utcOffset = offsetText ? parseUtcOffset(*offsetText) : std::nullopt;
    if (!rest || rest->size() != 1 || !format || (*format != "gpx" && *format != "csv") ||
        (offsetText && !utcOffset)) {
        err << (error.empty() ? "" : "kivo export: " + error + "\n") << kExportUsage;
        return kExitUsage;
    }
    std::vector<std::string> paths;
    std::error_code ec;
    std::string source = rest->front();
    if (fs::is_directory(source, ec)) {
        source = app::withTrailingSeparator(source);
        // Read only: exporting must leave the card as it is.
        for (const auto& entry : catalogue::FolderScan(source, false).run(0)) {
            paths.push_back(catalogue::recordingPath(source, entry));
        }
    } else {
        paths.push_back(source);
    }
    std::vector<Track> tracks;
    for (const std::string& path : paths) {
        Loaded loaded = loadRecording(path, err);
        if (!loaded.data) {
            err << "kivo export: " << loaded.error << "\n";
            return paths.size() == 1 ? loaded.exitCode : kExitFailed;
        }
        const std::string name = fs::path(path).stem().string();
        tracks.push_back({name, std::move(*loaded.data), startOf(name)});
    }
    std::ofstream file;
    if (output) {
        file.open(*output, std::ios::binary | std::ios::trunc);
        if (!file) {
            err << "kivo export: cannot write " << *output << "\n";
            return kExitFailed;
        }
    }
    std::ostream& sink = output ? static_cast<std::ostream&>(file) : out;
    if (*format == "gpx") {
        writeGpx(tracks, utcOffset, sink);
    } else {
        writeCsv(tracks, sink);
    }
    sink.flush();
    if (!sink) {
        err << "kivo export: the track was not written completely\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kivo::cli
