// Writes sample recordings in the camera's format: one file, or a whole card.
#include "devicesetup/setup_xml.h"
#include "player/ffmpeg_ptr.h"
#include "tools/samplegen/layout_writer.h"
#include "tools/samplegen/sample_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kivo::samplegen;

// Printed on a bad command line or a bad option, and the process then exits with 2.
constexpr const char* kUsage =
    "usage: kivo-samplegen file PATH [options]   (PATH ends in .mp4 or .avi)\n"
    "       kivo-samplegen card FOLDER [options] (a card with every name form and kind)\n"
    "       kivo-samplegen pair FRONT REAR [options] (a file per camera, each with its\n"
    "                           creation_time; the front has the sound and drive data)\n"
    "options:\n"
    "  --front WxH         front camera size (640x360)\n"
    "  --rear WxH|none     rear camera size (320x180), or no rear camera\n"
    "  --seconds N         length (10)\n"
    "  --fps N             pictures per second (30)\n"
    "  --audio aac|pcm|none\n"
    "  --codec h264|hevc   video codec (h264)\n"
    "  --extra N           N more cameras after the rear one\n"
    "  --start MS          time of the first picture in the file (0)\n"
    "  --streamed          AVI as written to a pipe: placeholder counts, no index\n"
    "  --created ISO       creation_time written in the file (pair: the front's)\n"
    "  --rear-late MS      pair: the rear file starts this much later (0)\n"
    "  --g text|binary     form of the G-sensor readings (text)\n"
    "  --south --west      fixes south of the equator / west of Greenwich\n"
    "  --void S,S,...      seconds whose GPS fix is void\n"
    "  --shock S,S,...     seconds with a hard knock\n"
    "  --stop S,S,...      seconds standing still\n"
    "  --parked            no movement at all\n"
    "  --noise             grain in the pictures (real-camera bit rates)\n"
    "  --bitrate N         video bits per second\n"
    "  --preset NAME       the encoder's speed preset (veryfast); ultrafast writes 4K pictures\n"
    "                      several times faster, at the same bit rate\n"
    "  --layout NAME       drive data in another camera's layout instead of the native records:\n"
    "                      gpmf, novatek, blackvue, nmea-track, or side files: nmea, gpx, srt,\n"
    "                      blackvue-files (.gps and .3gf)\n";

// Splits on commas and reads each item with atoi, so text that is not a number becomes 0 and
// repeats collapse. For example, "4,,5,4" gives {0,4,5}, and an empty text gives an empty set.
std::set<int> secondsList(const std::string& text) {
    std::set<int> seconds;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        seconds.insert(std::atoi(item.c_str()));
    }
    return seconds;
}

// Accepts only positive, even sizes: "640x360" passes, while "641x360" or "0x360" fail.
bool parseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w % 2 == 0 &&
           h % 2 == 0;
}

// Applies one option; false on an unknown option or a bad value.
bool applyOption(const std::vector<std::string>& args, std::size_t& i, RecordingOptions& o) {
    const std::string& a = args[i];
    // Moves i onto the value only when one exists, so a trailing option without a value leaves i
    // on the option name for main's error message.
    const auto value = [&]() -> const std::string* {
        return i + 1 < args.size() ? &args[++i] : nullptr;
    };
    // Flag options are handled before value() is called, so they never consume the next argument.
    if (a == "--south") {
        o.drive.south = true;
        return true;
    }
    if (a == "--west") {
        o.drive.west = true;
        return true;
    }
    if (a == "--noise") {
        o.noise = true;
        return true;
    }
    if (a == "--streamed") {
        o.streamed = true;
        return true;
    }
    if (a == "--parked") {
        o.drive.speedScale = 0.0;
        return true;
    }
    // Every option below takes a value. After value() succeeds, i points at the value, so a
    // rejected value is what main reports.
    const std::string* v = value();
    if (v == nullptr) {
        return false;
    }
    if (a == "--front") {
        return parseSize(*v, o.frontWidth, o.frontHeight);
    }
    if (a == "--rear") {
        // A rear width of 0 is the "no rear camera" signal, which main's pair check and the card's
        // rear-less item also rely on.
        if (*v == "none") {
            o.rearWidth = 0;
            return true;
        }
        return parseSize(*v, o.rearWidth, o.rearHeight);
    }
    if (a == "--bitrate") {
        o.videoBitRate = std::atoi(v->c_str());
        return o.videoBitRate > 0;
    }
    if (a == "--seconds" || a == "--fps") {
        (a == "--seconds" ? o.seconds : o.framesPerSecond) = std::atoi(v->c_str());
        // Checks both fields, so "--fps 0" or "--seconds -3" is rejected.
        return o.seconds > 0 && o.framesPerSecond > 0;
    }
    if (a == "--preset") {
        o.preset = *v;
        return !v->empty();
    }
    if (a == "--audio") {
        // An unknown name still sets Aac, but the return is false, so main stops before writing
        // anything.
        o.audio = *v == "pcm" ? AudioKind::Pcm : *v == "none" ? AudioKind::None : AudioKind::Aac;
        return *v == "pcm" || *v == "none" || *v == "aac";
    }
    if (a == "--codec") {
        o.codec = *v == "hevc" ? kivo::player::VideoCodec::Hevc : kivo::player::VideoCodec::H264;
        return *v == "hevc" || *v == "h264";
    }
    if (a == "--extra" || a == "--start") {
        (a == "--extra" ? o.extraCameras : o.startMs) = std::atoi(v->c_str());
        return o.extraCameras >= 0 && o.startMs >= 0;
    }
    if (a == "--created") {
        o.creationTime = *v;
        return !v->empty();
    }
    if (a == "--g") {
        o.drive.binaryG = *v == "binary";
        return *v == "binary" || *v == "text";
    }
    // An unknown option falls through to nullptr. A list option replaces the whole set, so "--void
    // 1 --void 2" ends with {2}.
    std::set<int>* list = a == "--void"    ? &o.drive.voidSeconds
                          : a == "--shock" ? &o.drive.shockSeconds
                          : a == "--stop"  ? &o.drive.stopSeconds
                                           : nullptr;
    if (list == nullptr) {
        return false;
    }
    *list = secondsList(*v);
    return true;
}

// Set by main's --layout. When empty, recordings are written straight to the requested path with
// native records.
std::optional<Layout> otherLayout;

// Where a recording in another layout is first written with the native records.
std::string nativeFirst(const std::string& path) {
    // For example, "a.mp4" becomes "a.mp4.native.mp4" while a layout is chosen.
    return otherLayout ? path + ".native.mp4" : path;
}

// The natively written recording rewritten in the other layout at its own path; "" or the error.
std::string toOtherLayout(const std::string& path, int seconds, std::string error) {
    // With no layout, the native write's error is returned unchanged. Otherwise the conversion
    // runs only if that write succeeded, and the intermediate file is removed in either case.
    if (!otherLayout) {
        return error;
    }
    const std::string native = nativeFirst(path);
    if (error.empty()) {
        error = writeLayoutRecording(native, path, *otherLayout, seconds);
    }
    std::filesystem::remove(native);
    return error;
}

int writeOne(const std::string& path, const RecordingOptions& o) {
    // The native write happens first, inside the argument, and its error is what toOtherLayout
    // decides on.
    const std::string error = toOtherLayout(path, o.seconds, writeRecording(nativeFirst(path), o));
    if (!error.empty()) {
        std::cerr << "kivo-samplegen: " << path << ": " << error << "\n";
        return 1;
    }
    std::cout << path << "\n";
    return 0;
}

// A card as the camera leaves it: folders per kind, every name form, both containers.
int writeCard(const std::string& folder, const RecordingOptions& base) {
    namespace fs = std::filesystem;
    // Captureless lambdas convert to the plain function pointer, so the table needs no
    // std::function.
    struct Item {
        const char* path;
        void (*adjust)(RecordingOptions&);
    };
    // Each entry adjusts a copy of the command-line options. Options given on the command line
    // reach every file unless an entry overrides that field.
    const Item items[] = {
        {"NORMAL/130405_120000_I1.mp4", [](RecordingOptions&) {}},
        {"NORMAL/130405_120100_I1.mp4", [](RecordingOptions& o) { o.drive.startHourUtc = 13; }},
        {"NORMAL/130405_120200_I1.mp4",
         [](RecordingOptions& o) { o.codec = kivo::player::VideoCodec::Hevc; }},
        {"EVENT/H130405_120130_E.mp4", [](RecordingOptions& o) { o.drive.shockSeconds = {3}; }},
        {"EVENT/20130405_120230_E1.avi",
         [](RecordingOptions& o) {
             o.audio = AudioKind::Pcm;
             o.drive.binaryG = true;
             o.drive.shockSeconds = {2};
         }},
        {"PARKING/20130405_230000_P1.mp4",
         [](RecordingOptions& o) {
             o.audio = AudioKind::Pcm;
             o.drive.speedScale = 0.0;
         }},
        {"PARKING/130406_010000_M1.mp4",
         [](RecordingOptions& o) {
             o.rearWidth = 0;
             o.audio = AudioKind::None;
             o.drive.speedScale = 0.0;
         }},
        {"TRIP/130407_080000_I1.mp4",
         [](RecordingOptions& o) {
             o.drive.south = true;
             o.drive.west = true;
             o.drive.startLatitude = 33.8688;
             o.drive.startLongitude = 70.6483;
             o.drive.voidSeconds = {4, 5};
         }},
    };
    // Stops at the first failure; files already written stay on the card and setup.xml is not
    // written.
    for (const Item& item : items) {
        RecordingOptions o = base;
        item.adjust(o);
        const fs::path path = fs::path(folder) / item.path;
        // Creates the kind folders (NORMAL, EVENT, PARKING, TRIP) as needed.
        fs::create_directories(path.parent_path());
        if (writeOne(path.string(), o) != 0) {
            return 1;
        }
    }
    // setup.xml is written only after all the recordings, with defaults taken from the local time.
    kivo::devicesetup::SetupRecord setup;
    setup.setAvailability();
    setup.applyDefaults(kivo::devicesetup::localNow());
    if (!kivo::devicesetup::writeSetupFile((fs::path(folder) / "setup.xml").string(), setup).ok) {
        std::cerr << "kivo-samplegen: cannot write setup.xml\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Keeps FFmpeg's own messages down to errors, so stdout holds only the written paths.
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool pair = !args.empty() && args[0] == "pair";
    // The size check comes first, so args[0] is never read when no arguments are given. A pair
    // needs two paths, so its options start at index 3.
    if (args.size() < (pair ? 3u : 2u) || (args[0] != "file" && args[0] != "card" && !pair)) {
        std::cerr << kUsage;
        return 2;
    }
    RecordingOptions options;
    int rearLateMs = 0;
    for (std::size_t i = pair ? 3 : 2; i < args.size(); ++i) {
        // --rear-late is recognised only for pair. For file or card it reaches applyOption, which
        // rejects it as unknown.
        if (pair && args[i] == "--rear-late" && i + 1 < args.size()) {
            rearLateMs = std::atoi(args[++i].c_str());
            continue;
        }
        Layout layout{};
        // An unrecognised layout name is not consumed here. applyOption then takes it as
        // --layout's value and rejects it, so the error names the bad layout.
        if (args[i] == "--layout" && i + 1 < args.size() && layoutNamed(args[i + 1], layout)) {
            otherLayout = layout;
            ++i;
            continue;
        }
        if (!applyOption(args, i, options)) {
            std::cerr << "kivo-samplegen: bad option " << args[i] << "\n" << kUsage;
            return 2;
        }
    }
    if (pair) {
        // Checked after every option is read, so "--rear none" anywhere on the line refuses the
        // pair.
        if (options.rearWidth == 0) {
            std::cerr << "kivo-samplegen: a pair needs a rear camera\n";
            return 2;
        }
        // The front carries the drive data, so it alone takes the other layout.
        const std::string error =
            toOtherLayout(args[1], options.seconds,
                          writePair(nativeFirst(args[1]), args[2], options, rearLateMs));
        if (!error.empty()) {
            std::cerr << "kivo-samplegen: " << error << "\n";
            return 1;
        }
        std::cout << args[1] << "\n" << args[2] << "\n";
        return 0;
    }
    return args[0] == "file" ? writeOne(args[1], options) : writeCard(args[1], options);
}
