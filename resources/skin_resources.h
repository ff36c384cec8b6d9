#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <vector>

namespace kivo::resources {

// The kinds of resource a number can name; the same number may exist once per kind.
enum class ResourceKind {
    Bitmap, // skin pictures, by the numbers the windows use
    Icon,   // the window icon
    Png,    // pictures with alpha drawn over others (the logo)
    File,   // files written out for the map and report pages (PNG or GIF bytes)
};

struct ResourceInfo {
    ResourceKind kind;
    int id;
    QSize size;       // in pixels at 1x
    const char* role; // what it is for
};

// Every picture resource the viewer uses, with its size.
const std::vector<ResourceInfo>& allResources();
const ResourceInfo* findResource(ResourceKind kind, int id);

// The picture of a resource at a device pixel ratio (2 for high-density screens); null for an
// unknown number. Pictures are drawn by code, so the look lives in one place.
QImage paintResource(ResourceKind kind, int id, qreal devicePixelRatio = 1.0);

// A skin bitmap as the controls draw it, cached, at the screen's pixel ratio.
QPixmap bitmap(int id);

// The bytes of a page file resource (PNG or GIF), as written to the temp folder.
QByteArray fileResource(int id);

} // namespace kivo::resources
