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

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace kivo::cli {
namespace {

namespace fs = std::filesystem;
using drivedata::DriveData;

constexpr const char* kUsage = "usage: kivo drivedata RECORDING [--json]\n";
constexpr const char* kExportUsage =
    "usage: kivo export RECORDING|FOLDER --format gpx|csv [--output FILE]\n";
constexpr int kCoordinateDecimals = 7; // about a centimetre

// Opens a recording as the viewer does: the player's duration in whole seconds, then its drive
// data from whichever layout it has. A layout read only in part is reported on warnings.
std::optional<DriveData> loadRecording(const std::string& path, std::string& error,
                                       std::ostream& warnings) {
    const std::int64_t ms = player::probeDurationMs(path);
    if (ms < 0) {
        error = "not a playable recording: " + path;
        return std::nullopt;
    }
    player::LoadedDriveData loaded =
        player::loadRecordingDriveData(path, static_cast<int>(ms / 1000));
    if (!loaded.problem.empty()) {
        warnings << path << ": " << loaded.source << " drive data read in part: " << loaded.problem
                 << "\n";
    }
    return std::move(loaded.data);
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

// The wall time of a second of a recording, from the start time in its name.
std::string timeOf(const std::string& baseName, std::size_t second) {
    const auto name = catalogue::parseRecordingName(baseName + ".mp4");
    const auto id = name ? static_cast<long long>(name->recId) : 0LL;
    const int ss = static_cast<int>(id % 100 + static_cast<long long>(second));
    const int mm = static_cast<int>(id / 100 % 100) + ss / 60;
    const int hh = static_cast<int>(id / 10000 % 100) + mm / 60;
    char text[40];
    std::snprintf(text, sizeof text, "20%02d-%02d-%02dT%02d:%02d:%02d",
                  static_cast<int>(id / 10000000000LL % 100),
                  static_cast<int>(id / 100000000 % 100), static_cast<int>(id / 1000000 % 100),
                  hh % 24, mm % 60, ss % 60);
    return text;
}

// A fix's own UTC time, for sources that give one.
std::string utcText(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

struct Track {
    std::string name; // base name
    DriveData data;
};

void writeGpx(const std::vector<Track>& tracks, std::ostream& out) {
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
            const bool utc = s < t.data.utcMs.size() && t.data.utcMs[s] != 0;
            out << "      <trkpt lat=\"" << coordinate(fix.latitude) << "\" lon=\""
                << coordinate(fix.longitude) << "\"><time>"
                << (utc ? utcText(t.data.utcMs[s]) : timeOf(t.name, s)) << "</time></trkpt>\n";
        }
        out << "    </trkseg>\n  </trk>\n";
    }
    out << "</gpx>\n";
}

void writeCsv(const std::vector<Track>& tracks, std::ostream& out) {
    out << "recording,second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z\n";
    for (const Track& t : tracks) {
        for (std::size_t s = 0; s < t.data.speedKmh.size(); ++s) {
            const auto& g = t.data.gSamples[s];
            out << t.name << "," << s << "," << timeOf(t.name, s) << ","
                << coordinate(t.data.fixes[s].latitude) << ","
                << coordinate(t.data.fixes[s].longitude) << "," << t.data.speedKmh[s] << "," << g.x
                << "," << g.y << "," << g.z << "\n";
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
    const auto data = loadRecording(rest->front(), error, err);
    if (!data) {
        err << "kivo drivedata: " << error << "\n";
        return kExitUsage;
    }
    if (json) {
        printJson(*data, out);
    } else {
        printText(*data, out);
    }
    return kExitOk;
}

int exportCommand(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
    Arguments args(rawArgs);
    const auto format = args.option("--format");
    const auto output = args.option("--output");
    std::string error;
    const auto rest = args.positional(error);
    if (!rest || rest->size() != 1 || !format || (*format != "gpx" && *format != "csv")) {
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
        auto data = loadRecording(path, error, err);
        if (!data) {
            err << "kivo export: " << error << "\n";
            return paths.size() == 1 ? kExitUsage : kExitFailed;
        }
        tracks.push_back({fs::path(path).stem().string(), std::move(*data)});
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
    (*format == "gpx" ? writeGpx : writeCsv)(tracks, sink);
    sink.flush();
    if (!sink) {
        err << "kivo export: the track was not written completely\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kivo::cli
