#pragma once

#include "app/ini_file.h"

#include <string>
#include <string_view>

namespace kivo::app {

inline constexpr std::string_view kSettingsSection = "SYSTEM";

// The user's choices kept between runs, with their start values.
struct ViewerSettings {
    std::string lastFolder; // folder the folder picker opens on; ends in "/"
    int volume = 50;        // percent, 0..100
    int brightness = 50;    // percent, 0..100
    bool mapVisible = true;
    bool mirrorCam1 = false;
    bool mirrorCam2 = false;
};

// Reads "DIR", "VOLUME", "BRIGHT", "MAP", "MIRROR_CAM1", "MIRROR_CAM2". An absent or empty value
// leaves the start value; other values convert like atoi (so "abc" gives 0). Volume and
// brightness are kept within 0..100, since the sliders and the decoder take nothing else.
void readSettings(const CIniFile& file, ViewerSettings& settings);

// Written at shutdown: the five playback keys as decimal integers.
[[nodiscard]] bool writePlaybackSettings(const CIniFile& file, const ViewerSettings& settings);

// Written at once when the user picks the recording folder or the setup-file folder.
[[nodiscard]] bool writeRecordFolder(const CIniFile& file, std::string_view folder);
[[nodiscard]] bool writeSetupFolder(const CIniFile& file, std::string_view folder);

// A picked folder as it is stored: with a trailing "/" unless it already ends in one (the
// root "/" stays as it is).
std::string withTrailingSeparator(std::string_view folder);

// Where the settings file lives: beside the program ("<programFolder><programName>.ini") when
// that folder is writable, so a viewer copied onto a card keeps its settings with it;
// otherwise in the user's configuration folder.
std::string settingsFilePath(std::string_view programFolder, std::string_view programName);

} // namespace kivo::app
