#pragma once

#include "drivedata/drive_data.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace kivo::report {

// What a captured still tells photo managers and map tools besides its picture.
struct StillTags {
    QDateTime taken; // the recording's own time of the picture; not written when invalid
    int camera = 0;  // 0 front, 1 rear
    std::optional<drivedata::GpsFix> fix;
    std::optional<int> speedKmh; // written only with a fix
};

// The EXIF block ("Exif\0\0" and the TIFF structure) for the tags.
QByteArray exifBlock(const StillTags& tags);

// The JPEG bytes with the block as an APP1 segment after the JFIF header (or after the start of
// image when there is none). The bytes come back unchanged when they are no JPEG.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& block);

} // namespace kivo::report
