// Times reading all the drive data of a recording in every layout the viewer reads, beside
// FFmpeg copying the same file to nothing (`ffmpeg -i FILE -map 0 -c copy -f null -`).
// Usage: drivedata_bench NATIVE.mp4 [WORK_FOLDER]
// The other layouts are written into WORK_FOLDER (default: beside NATIVE) from NATIVE's tracks.
#include "player/drive_data_source.h"
#include "player/parse_filter.h"
#include "tools/samplegen/layout_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string quoted(const std::string& path) {
    std::string out = "'";
    for (const char c : path) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct Row {
    std::string layout;
    std::string path;
};

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    if (argc < 2) {
        std::fprintf(stderr, "usage: drivedata_bench NATIVE.mp4 [WORK_FOLDER]\n");
        return 2;
    }
    const std::string native = argv[1];
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::path(native).parent_path();
    const std::int64_t durationMs = kivo::player::probeDurationMs(native);
    if (durationMs <= 0) {
        std::fprintf(stderr, "cannot read %s\n", native.c_str());
        return 1;
    }
    const int seconds = static_cast<int>(durationMs / 1000);
    std::vector<Row> rows = {{"native MP4", native}};
    for (const char* name : {"gpmf", "novatek", "blackvue", "nmea-track", "nmea", "gpx", "srt"}) {
        kivo::samplegen::Layout layout{};
        kivo::samplegen::layoutNamed(name, layout);
        const fs::path path = work / (std::string("layout_") + name + ".mp4");
        if (!fs::exists(path)) {
            const std::string error =
                kivo::samplegen::writeLayoutRecording(native, path.string(), layout, seconds);
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", name, error.c_str());
                return 1;
            }
        }
        rows.push_back({name, path.string()});
    }
    std::printf("%d s recordings; median of %d runs each\n", seconds, kRuns);
    std::printf("%-12s %9s %9s %11s %11s %7s\n", "layout", "MB", "fixes", "drive data", "ffmpeg",
                "ratio");
    for (const Row& row : rows) {
        std::vector<double> ours;
        std::vector<double> theirs;
        int fixes = 0;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            const auto loaded = kivo::player::loadRecordingDriveData(row.path, seconds);
            ours.push_back(msSince(start));
            fixes = static_cast<int>(
                std::count_if(loaded.data.fixes.begin(), loaded.data.fixes.end(),
                              [](const auto& f) { return f.latitude != 0 && f.longitude != 0; }));
            const std::string command = "ffmpeg -v error -nostdin -i " + quoted(row.path) +
                                        " -map 0 -c copy -f null - >/dev/null 2>&1";
            const auto ffStart = Clock::now();
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "ffmpeg failed on %s\n", row.path.c_str());
            }
            theirs.push_back(msSince(ffStart));
        }
        const double a = median(ours);
        const double b = median(theirs);
        std::printf("%-12s %9.1f %9d %8.1f ms %8.1f ms %6.1f%%\n", row.layout.c_str(),
                    static_cast<double>(fs::file_size(row.path)) / 1e6, fixes, a, b, 100.0 * a / b);
    }
    return 0;
}
