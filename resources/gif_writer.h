#pragma once

#include <QByteArray>
#include <QImage>

namespace kivo::resources {

// A GIF89a file of an opaque picture: its colours, or a 6 x 6 x 6 cube when it has more than
// 256. Qt reads GIF but does not write it; the report page asks for GIF files.
QByteArray encodeGif(const QImage& image);

} // namespace kivo::resources
