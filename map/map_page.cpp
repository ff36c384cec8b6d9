#include "map/map_page.h"

#include "resources/skin_resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo::map {
namespace {

namespace fs = std::filesystem;

struct ImageFile {
    int resourceId;
    const char* name;
};

// The button pictures of the page, by their resource numbers.
constexpr ImageFile kImages[] = {
    {209, "_small_map.png"},  {202, "_large_map.png"},   {203, "_map_daum.png"},
    {204, "_map_google.png"}, {205, "_mode_normal.png"}, {206, "_mode_satellite.png"},
    {208, "_scroll_on.png"},  {207, "_scroll_off.png"},  {210, "_zoom_in.png"},
    {211, "_zoom_out.png"},
};

constexpr const char* kProviderScriptName = "_map_provider.js";
constexpr const char* kLeafletFolder = "leaflet";
constexpr const char* kLeafletFiles[] = {"leaflet.js", "leaflet.css"};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr mode_t kPrivateFolderMode = 0700;

std::string resourceText(const char* name) {
    QFile file(QStringLiteral(":/kivo/map/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

bool usable(const std::string& script, const std::string& key) {
    return !script.empty() && !key.empty();
}

// A script address with the key added to its query, the key percent-encoded.
std::string withKey(const std::string& address, std::string_view name, const std::string& key) {
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(key));
    return address + (address.find('?') == std::string::npos ? "?" : "&") + std::string(name) +
           "=" + encoded.toStdString();
}

MapSource leafletSource(const std::string& tiles, const app::MapSettings& settings) {
    return {MapProvider::Leaflet, tileAddress(tiles), settings.tilesCredit,
            tileAddress(settings.satelliteTiles), settings.satelliteCredit};
}

const char* providerName(MapProvider provider) {
    switch (provider) {
    case MapProvider::Google:
        return "google";
    case MapProvider::Daum:
        return "daum";
    case MapProvider::Leaflet:
        break;
    }
    return "leaflet";
}

// The settings as a script value. Every "<" is escaped, so no setting can end the script
// element it stands in.
std::string configJson(const MapPageOptions& options) {
    QJsonArray maps;
    for (const MapSource& source : options.maps) {
        maps.append(QJsonObject{
            {"provider", providerName(source.provider)},
            {"tiles", QString::fromStdString(source.tiles)},
            {"credit", QString::fromStdString(source.credit)},
            {"satelliteTiles", QString::fromStdString(source.satelliteTiles)},
            {"satelliteCredit", QString::fromStdString(source.satelliteCredit)},
        });
    }
    const QByteArray json =
        QJsonDocument(QJsonObject{{"maps", maps}}).toJson(QJsonDocument::Compact);
    std::string out;
    for (const char c : json) {
        out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    }
    return out;
}

std::string attribute(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

std::string replaced(std::string text, std::string_view token, const std::string& value) {
    const auto at = text.find(token);
    if (at != std::string::npos) {
        text.replace(at, token.size(), value);
    }
    return text;
}

// Keeps the lines of the blocks of the page's variant: "{{#daum}}" blocks only on the Korean
// page, "{{#google}}" blocks only on the other one. The marker lines themselves go.
std::string variantLines(const std::string& text, bool withDaum) {
    std::string out;
    bool keep = true;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        if (line.starts_with("{{#daum}}")) {
            keep = withDaum;
        } else if (line.starts_with("{{#google}}")) {
            keep = !withDaum;
        } else if (line.starts_with("{{/daum}}") || line.starts_with("{{/google}}")) {
            keep = true;
        } else if (keep) {
            out += line;
        }
        start = end;
    }
    return out;
}

bool writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

} // namespace

std::string tileAddress(const std::string& tiles) {
    if (tiles.starts_with('/')) {
        // Braces stay as they are: the map library fills them in.
        std::string out = "file://";
        for (const char c : tiles) {
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) ||
                               std::string_view("/-._~{}").find(c) != std::string_view::npos;
            if (plain) {
                out += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                out += hex;
            }
        }
        return out;
    }
    return tiles;
}

MapPageOptions mapPageOptions(const app::MapSettings& settings, int languageIndex) {
    MapPageOptions options;
    options.withDaum = languageIndex == 0;
    if (usable(settings.googleScript, settings.googleKey)) {
        options.maps[0] = {MapProvider::Google, {}, {}, {}, {}};
        options.scriptAddresses.push_back(
            withKey(settings.googleScript, "key", settings.googleKey));
    } else {
        options.maps[0] = leafletSource(settings.tiles, settings);
    }
    if (options.withDaum && usable(settings.daumScript, settings.daumKey)) {
        options.maps[1] = {MapProvider::Daum, {}, {}, {}, {}};
        options.scriptAddresses.push_back(withKey(settings.daumScript, "apikey", settings.daumKey));
    } else {
        options.maps[1] = leafletSource(
            settings.secondTiles.empty() ? settings.tiles : settings.secondTiles, settings);
    }
    const int used = options.withDaum ? 2 : 1;
    for (int i = 0; i < used; ++i) {
        options.copyLeaflet =
            options.copyLeaflet || options.maps[i].provider == MapProvider::Leaflet;
    }
    return options;
}

std::string mapPageHtml(const MapPageOptions& options) {
    std::string styles;
    std::string scripts;
    if (options.copyLeaflet) {
        styles = "<link rel=\"stylesheet\" href=\"./leaflet/leaflet.css\">";
        scripts = "<script src=\"./leaflet/leaflet.js\"></script>\n";
    }
    for (const std::string& address : options.scriptAddresses) {
        scripts += "<script src=\"" + attribute(address) + "\"></script>\n";
    }
    std::string page = variantLines(resourceText("map_page.html"), options.withDaum);
    page = replaced(std::move(page), "{{styles}}", styles);
    page = replaced(std::move(page), "{{scripts}}", scripts);
    return replaced(std::move(page), "{{config}}", configJson(options));
}

const std::vector<std::string>& mapPageFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names{kMapPageName};
        for (const ImageFile& image : kImages) {
            names.emplace_back(image.name);
        }
        names.emplace_back(kProviderScriptName);
        for (const char* name : kLeafletFiles) {
            names.push_back(std::string(kLeafletFolder) + "/" + name);
        }
        return names;
    }();
    return files;
}

std::vector<std::string> writeMapPageFiles(const fs::path& tempFolder,
                                           const MapPageOptions& options) {
    std::vector<std::string> failed;
    const auto write = [&](const std::string& name, std::string_view bytes) {
        if (!writeFile(tempFolder / name, bytes)) {
            failed.push_back(name);
        }
    };
    write(kMapPageName, std::string(kUtf8Mark) + mapPageHtml(options));
    for (const ImageFile& image : kImages) {
        const QByteArray bytes = resources::fileResource(image.resourceId);
        write(image.name, std::string_view(bytes.constData(), bytes.size()));
    }
    write(kProviderScriptName, options.providerScript.empty() ? resourceText("map_provider.js")
                                                              : options.providerScript);
    if (options.copyLeaflet) {
        std::error_code error;
        fs::create_directory(tempFolder / kLeafletFolder, error);
        for (const char* name : kLeafletFiles) {
            const std::string relative = std::string(kLeafletFolder) + "/" + name;
            fs::copy_file(fs::path(kLeafletSourceFolder) / name, tempFolder / relative,
                          fs::copy_options::overwrite_existing, error);
            if (error) {
                failed.push_back(relative);
            }
        }
    }
    return failed;
}

void deleteMapPageFiles(const fs::path& tempFolder) {
    std::error_code error;
    for (const std::string& name : mapPageFiles()) {
        fs::remove(tempFolder / name, error);
    }
    fs::remove(tempFolder / kLeafletFolder, error); // only when empty
}

fs::path privateTempFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const fs::path folder = fs::path(runtime) / "kivoviewer";
        ::mkdir(folder.c_str(), kPrivateFolderMode);
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == ::getuid() && ::chmod(folder.c_str(), kPrivateFolderMode) == 0) {
            return folder;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivoviewer-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern; // mkdtemp makes it 0700
}

} // namespace kivo::map
