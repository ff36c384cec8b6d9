// Writes every picture of the skin to a folder, at 1x and 2x, for review and for packaging.
// Usage: kivo-skingen FOLDER
#include "resources/skin_resources.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

using namespace kivo::resources;

namespace {

// Maps a kind to the lowercase prefix of its file names; File, and any value not listed, falls
// through to "file".
const char* kindName(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Bitmap:
        return "bitmap";
    case ResourceKind::Icon:
        return "icon";
    case ResourceKind::Png:
        return "png";
    case ResourceKind::File:
        break;
    }
    return "file";
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo-skingen FOLDER\n");
        return 2;
    }
    QDir dir;
    // mkpath also succeeds when the folder already exists, and makes any missing parent folders.
    if (!dir.mkpath(argv[1])) {
        std::fprintf(stderr, "kivo-skingen: cannot make %s\n", argv[1]);
        return 1;
    }
    int written = 0;
    for (const ResourceInfo& r : allResources()) {
        const QString base = QString("%1/%2-%3").arg(argv[1], kindName(r.kind)).arg(r.id);
        // The && stops early, so the 2x picture is not painted once the 1x save fails.
        bool ok = paintResource(r.kind, r.id, 1.0).save(base + ".png") &&
                  paintResource(r.kind, r.id, 2.0).save(base + "@2x.png");
        if (r.kind == ResourceKind::File && r.id >= 212) {
            QFile gif(base + ".gif");
            // The raw bytes count as failed when the write returns 0 or less.
            ok = ok && gif.open(QIODevice::WriteOnly) && gif.write(fileResource(r.id)) > 0;
        }
        // The first failure ends the run, and the files already written stay in the folder.
        if (!ok) {
            std::fprintf(stderr, "kivo-skingen: cannot write %s\n", qPrintable(base));
            return 1;
        }
        ++written;
    }
    std::printf("%d resources written to %s\n", written, argv[1]);
    return 0;
}
