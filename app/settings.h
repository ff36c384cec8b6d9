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
    // "HARDWARE_DECODING": 0 decodes every recording in software. Only read: the user sets it in
    // the file, for a machine whose graphics driver decodes badly.
    bool hardwareDecoding = true;
};

// Where the map page draws from. Empty texts are settings not made. Without Google or Daum
// settings the page draws tiles with Leaflet: by default the OpenStreetMap standard tiles, whose
// usage policy asks for the credit shown on the map. A template is an address or a local folder
// ("/home/me/tiles/{z}/{x}/{y}.png"), so the map works without any network.
struct MapSettings {
    std::string tiles{kOpenStreetMapTiles};        // "MAP_TILES"
    std::string tilesCredit{kOpenStreetMapCredit}; // "MAP_TILES_CREDIT" (HTML)
    std::string satelliteTiles;                    // "MAP_SATELLITE_TILES"; none: no style button
    std::string satelliteCredit;                   // "MAP_SATELLITE_CREDIT"
    std::string secondTiles;                       // "MAP_SECOND_TILES"; none: the first map's
    std::string googleScript;                      // "MAP_GOOGLE_SCRIPT", the API's address
    std::string googleKey;                         // "MAP_GOOGLE_KEY"
    std::string daumScript;                        // "MAP_DAUM_SCRIPT"
    std::string daumKey;                           // "MAP_DAUM_KEY"

    static constexpr std::string_view kOpenStreetMapTiles =
        "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr std::string_view kOpenStreetMapCredit =
        "&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors";
};

// Reads the map keys of the table above; an absent or empty key keeps the start value.
void readMapSettings(const CIniFile& file, MapSettings& settings);

// Reads "DIR", "VOLUME", "BRIGHT", "MAP", "MIRROR_CAM1", "MIRROR_CAM2", "HARDWARE_DECODING". An
// absent or empty value leaves the start value; other values convert like atoi (so "abc" gives 0).
// Volume and brightness are kept within 0..100, since the sliders and the decoder take nothing
// else.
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
