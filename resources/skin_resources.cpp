#include "resources/skin_resources.h"

#include "resources/bitmap_ids.h"
#include "resources/gif_writer.h"
#include "resources/skin_painter.h"
#include "resources/skin_palette.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>

namespace kivo::resources {
namespace {

using K = ResourceKind;

std::vector<ResourceInfo> buildTable() {
    std::vector<ResourceInfo> t = {
        {K::Bitmap, 207, {760, 520}, "setup window background"},
        {K::Bitmap, 2001, {1024, 600}, "main window background"},
        {K::Bitmap, 2002, {117, 39}, "scroll bar skin: 9 x 3 cells"},
        {K::Bitmap, 2003, {32, 14}, "slider thumbs: none, normal, dragging, spare"},
        {K::Bitmap, 2004, {10, 56}, "position slider track: 4 strips"},
        {K::Bitmap, 2005, {10, 56}, "volume and brightness track: 4 strips"},
        {K::Bitmap, 2006, {300, 150}, "small map background"},
        {K::Bitmap, 2007, {500, 600}, "large map background"},
        {K::Bitmap, 2008, {364, 150}, "message box and loading box background"},
        {K::Bitmap, 2009, {364, 220}, "memo window background"},
        {K::Bitmap, 2010, {128, 20}, "normal recording icons: 8 of 16 x 20"},
        {K::Bitmap, 2219, {128, 20}, "event recording icons"},
        {K::Bitmap, 2220, {128, 20}, "parking recording icons"},
        {K::Bitmap, 2032, {24, 16}, "collapse, normal"},
        {K::Bitmap, 2033, {24, 16}, "collapse, pressed"},
        {K::Bitmap, 2034, {24, 16}, "collapse, hover"},
        {K::Bitmap, 2036, {24, 16}, "about box close, normal"},
        {K::Bitmap, 2037, {24, 16}, "about box close, pressed"},
        {K::Bitmap, 2038, {24, 16}, "about box close, hover"},
        {K::Bitmap, 2195, {9, 13}, "bookmark set, normal"},
        {K::Bitmap, 2196, {9, 13}, "bookmark set, pressed and hover"},
        {K::Bitmap, 2197, {9, 13}, "bookmark marker mask"},
        {K::Bitmap, 2204, {9, 13}, "bookmark unset, normal"},
        {K::Bitmap, 2205, {9, 13}, "bookmark unset, pressed and hover"},
        {K::Bitmap, 2206, {9, 13}, "bookmark marker mask"},
        {K::Bitmap, 2213, {52, 25}, "locked, normal"},
        {K::Bitmap, 2214, {52, 25}, "locked, pressed"},
        {K::Bitmap, 2215, {52, 25}, "locked, hover"},
        {K::Bitmap, 2216, {52, 25}, "unlocked, normal"},
        {K::Bitmap, 2217, {52, 25}, "unlocked, pressed"},
        {K::Bitmap, 2218, {52, 25}, "unlocked, hover"},
        {K::Bitmap, 2227, {56, 46}, "notice icon: car"},
        {K::Bitmap, 2228, {56, 46}, "loading icon"},
        {K::Bitmap, 2229, {56, 46}, "warning icon"},
        {K::Bitmap, 2230, {56, 46}, "question icon"},
        {K::Bitmap, 2231, {60, 22}, "box button, normal"},
        {K::Bitmap, 2232, {60, 22}, "box button, pressed"},
        {K::Bitmap, 2233, {60, 22}, "box button, hover"},
        {K::Bitmap, 2234, {24, 16}, "zoom, normal"},
        {K::Bitmap, 2235, {24, 16}, "close, normal"},
        {K::Bitmap, 2236, {24, 16}, "close, pressed"},
        {K::Bitmap, 2237, {24, 16}, "close, hover"},
        {K::Bitmap, 2274, {364, 148}, "about box background"},
        {K::Bitmap, 2275, {250, 20}, "home page address button"},
        {K::Bitmap, 2276, {364, 121}, "message box background without buttons"},
        {K::Bitmap, 2284, {224, 186}, "second video window background"},
        {K::Bitmap, 2285, {664, 537}, "second video window background, zoomed"},
        {K::Bitmap, 2286, {104, 18}, "camera 2 title"},
        {K::Bitmap, 2288, {24, 16}, "open again, normal"},
        {K::Bitmap, 2289, {24, 16}, "open again, pressed"},
        {K::Bitmap, 2290, {24, 16}, "open again, hover"},
        {K::Bitmap, 2534, {260, 20}, "picker button, disabled"},
        {K::Bitmap, 2535, {260, 20}, "picker button, normal"},
        {K::Bitmap, 2536, {260, 20}, "picker button, pressed"},
        {K::Bitmap, 2537, {260, 20}, "picker button, hover"},
        {K::Bitmap, 2538, {280, 140}, "picker background"},
        {K::Icon, 205, {32, 32}, "window icon"},
        {K::Png, 213, {132, 14}, "logo"},
        {K::File, 202, {24, 24}, "map button: large map"},
        {K::File, 203, {24, 24}, "map button: Daum map"},
        {K::File, 204, {24, 24}, "map button: Google map"},
        {K::File, 205, {24, 24}, "map button: road map"},
        {K::File, 206, {24, 24}, "map button: satellite"},
        {K::File, 207, {24, 24}, "map button: stop following"},
        {K::File, 208, {24, 24}, "map button: follow the marker"},
        {K::File, 209, {24, 24}, "map button: small map"},
        {K::File, 210, {18, 18}, "map button: zoom in"},
        {K::File, 211, {18, 18}, "map button: zoom out"},
        {K::File, 212, {5, 5}, "report spacer (GIF)"},
        {K::File, 213, {9, 9}, "report bullet (GIF)"},
        {K::File, 214, {615, 23}, "report footer (GIF)"},
        {K::File, 215, {286, 166}, "report sensor box background (GIF)"},
        {K::File, 216, {286, 266}, "report memo box background (GIF)"},
        {K::File, 217, {615, 42}, "report top bar (GIF)"},
    };
    for (int i = 0; i < kNeedleCount; ++i) {
        t.push_back({K::Bitmap, kFirstNeedle + 2 * i, {135, 112}, "speed gauge needle"});
        t.push_back({K::Bitmap, kFirstNeedle + 2 * i + 1, {135, 112}, "speed gauge needle"});
    }
    return t;
}

bool isGif(int id) {
    return id >= 212 && id <= 217;
}

} // namespace

const std::vector<ResourceInfo>& allResources() {
    static const std::vector<ResourceInfo> table = buildTable();
    return table;
}

const ResourceInfo* findResource(ResourceKind kind, int id) {
    const auto& table = allResources();
    const auto it = std::find_if(table.begin(), table.end(), [&](const ResourceInfo& r) {
        return r.kind == kind && r.id == id;
    });
    return it == table.end() ? nullptr : &*it;
}

QImage paintResource(ResourceKind kind, int id, qreal devicePixelRatio) {
    const ResourceInfo* info = findResource(kind, id);
    if (info == nullptr) {
        return {};
    }
    QImage image((QSizeF(info->size) * devicePixelRatio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    SkinPainter(image, *info).paint();
    return image;
}

QPixmap bitmap(int id) {
    static QHash<int, QPixmap> cache;
    const auto it = cache.constFind(id);
    if (it != cache.constEnd()) {
        return *it;
    }
    const qreal dpr = qGuiApp != nullptr && qGuiApp->primaryScreen() != nullptr
                          ? qGuiApp->primaryScreen()->devicePixelRatio()
                          : 1.0;
    const QImage image = paintResource(ResourceKind::Bitmap, id, dpr);
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    cache.insert(id, pixmap);
    return pixmap;
}

QByteArray fileResource(int id) {
    const QImage image = paintResource(ResourceKind::File, id);
    if (image.isNull()) {
        return {};
    }
    if (isGif(id)) {
        return encodeGif(image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace kivo::resources
