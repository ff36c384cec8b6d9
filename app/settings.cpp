#include "app/settings.h"

#include "i18n/number_text.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace kivo::app {
namespace {

constexpr int kMinPercent = 0;
constexpr int kMaxPercent = 100;

// Applies a non-empty value of a key; empty or absent keys leave the start value.
template <typename Apply> void readKey(const CIniFile& file, std::string_view key, Apply apply) {
    const auto value = file.read(kSettingsSection, key);
    if (value && !value->empty()) {
        apply(*value);
    }
}

int percent(const std::string& value) {
    return std::clamp(i18n::leadingInt(value), kMinPercent, kMaxPercent);
}

std::string configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.config";
    }
    return ".";
}

} // namespace

void readSettings(const CIniFile& file, ViewerSettings& settings) {
    readKey(file, "DIR", [&](const std::string& v) { settings.lastFolder = v; });
    readKey(file, "VOLUME", [&](const std::string& v) { settings.volume = percent(v); });
    readKey(file, "BRIGHT", [&](const std::string& v) { settings.brightness = percent(v); });
    readKey(file, "MAP",
            [&](const std::string& v) { settings.mapVisible = i18n::leadingInt(v) != 0; });
    readKey(file, "MIRROR_CAM1",
            [&](const std::string& v) { settings.mirrorCam1 = i18n::leadingInt(v) != 0; });
    readKey(file, "MIRROR_CAM2",
            [&](const std::string& v) { settings.mirrorCam2 = i18n::leadingInt(v) != 0; });
    readKey(file, "HARDWARE_DECODING",
            [&](const std::string& v) { settings.hardwareDecoding = i18n::leadingInt(v) != 0; });
}

void readMapSettings(const CIniFile& file, MapSettings& settings) {
    const std::pair<std::string_view, std::string MapSettings::*> keys[] = {
        {"MAP_TILES", &MapSettings::tiles},
        {"MAP_TILES_CREDIT", &MapSettings::tilesCredit},
        {"MAP_SATELLITE_TILES", &MapSettings::satelliteTiles},
        {"MAP_SATELLITE_CREDIT", &MapSettings::satelliteCredit},
        {"MAP_SECOND_TILES", &MapSettings::secondTiles},
        {"MAP_GOOGLE_SCRIPT", &MapSettings::googleScript},
        {"MAP_GOOGLE_KEY", &MapSettings::googleKey},
        {"MAP_DAUM_SCRIPT", &MapSettings::daumScript},
        {"MAP_DAUM_KEY", &MapSettings::daumKey},
    };
    // Not a structured binding: clang before 16 cannot capture one in the lambda.
    for (const auto& entry : keys) {
        const auto field = entry.second;
        readKey(file, entry.first,
                [&settings, field](const std::string& v) { settings.*field = v; });
    }
}

bool writePlaybackSettings(const CIniFile& file, const ViewerSettings& settings) {
    // Every key is attempted even after a failure, as each write stands alone.
    bool ok = file.write(kSettingsSection, "VOLUME", std::to_string(settings.volume));
    ok = file.write(kSettingsSection, "BRIGHT", std::to_string(settings.brightness)) && ok;
    ok = file.write(kSettingsSection, "MAP", settings.mapVisible ? "1" : "0") && ok;
    ok = file.write(kSettingsSection, "MIRROR_CAM1", settings.mirrorCam1 ? "1" : "0") && ok;
    ok = file.write(kSettingsSection, "MIRROR_CAM2", settings.mirrorCam2 ? "1" : "0") && ok;
    return ok;
}

bool writeRecordFolder(const CIniFile& file, std::string_view folder) {
    return file.write(kSettingsSection, "DIR", folder);
}

bool writeSetupFolder(const CIniFile& file, std::string_view folder) {
    return file.write(kSettingsSection, "CONFIG", folder);
}

std::string withTrailingSeparator(std::string_view folder) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') {
        out += '/';
    }
    return out;
}

std::string settingsFilePath(std::string_view programFolder, std::string_view programName) {
    const std::string folder = withTrailingSeparator(programFolder);
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) {
        return folder + std::string(programName) + ".ini";
    }
    return configHome() + "/kivoviewer/" + std::string(programName) + ".ini";
}

} // namespace kivo::app
