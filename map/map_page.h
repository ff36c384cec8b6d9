#pragma once

#include "app/settings.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kivo::map {

// Which library draws one map of the page.
enum class MapProvider { Leaflet, Google, Daum };

struct MapSource {
    MapProvider provider = MapProvider::Leaflet;
    std::string tiles; // Leaflet: tile address template, a local folder given as a file address
    std::string credit;
    std::string satelliteTiles; // empty: no satellite style
    std::string satelliteCredit;
};

// Everything the page is written from.
struct MapPageOptions {
    bool withDaum = false;         // the Korean page: two maps and a button between them
    std::array<MapSource, 2> maps; // the first map, and the second map of the Korean page
    std::vector<std::string> scriptAddresses; // outside map libraries, in loading order
    bool copyLeaflet = false;                 // Leaflet is copied beside the page
    // Replaces the built-in adapters between the page and the map libraries (tests give a
    // stand-in that records the calls).
    std::string providerScript;
};

// The page of the interface language (0 is Korean) from the map settings: Google or Daum when
// both their script address and key are set, Leaflet with the tile templates otherwise.
MapPageOptions mapPageOptions(const app::MapSettings& settings, int languageIndex);

// A tile template as the page needs it: a local folder ("/srv/tiles/{z}/{x}/{y}.png") becomes
// a file address; addresses stay as they are.
std::string tileAddress(const std::string& tiles);

// The page text, without its byte-order mark.
std::string mapPageHtml(const MapPageOptions& options);

// The page and its images as written into the temp folder, relative names.
const std::vector<std::string>& mapPageFiles();
inline constexpr const char* kMapPageName = "_map.html";
inline constexpr const char* kLeafletSourceFolder = "/usr/share/javascript/leaflet";

// Writes the page (UTF-8 with a byte-order mark), its ten button images, the adapters and,
// when used, Leaflet. A file that cannot be written is skipped; the others are still written.
// Answers the names that could not be written.
std::vector<std::string> writeMapPageFiles(const std::filesystem::path& tempFolder,
                                           const MapPageOptions& options);

// Deletes the page files of writeMapPageFiles; a file already gone is no error.
void deleteMapPageFiles(const std::filesystem::path& tempFolder);

// The viewer's private temp folder (mode 0700): in the user's runtime folder when there is
// one, else a fresh folder of its own under the system temp folder, since a fixed name there
// could be taken first by another user. Empty when it cannot be made.
std::filesystem::path privateTempFolder();

} // namespace kivo::map
