#include "report/exif_tags.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libexif/exif-data.h>
#include <memory>

namespace kivo::report {

namespace {

struct ExifDataUnref {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
struct ExifEntryUnref {
    void operator()(ExifEntry* e) const { exif_entry_unref(e); }
};
struct ExifMemUnref {
    void operator()(ExifMem* m) const { exif_mem_unref(m); }
};
struct ExifBufferFree {
    void operator()(unsigned char* b) const { std::free(b); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;
using ExifEntryPtr = std::unique_ptr<ExifEntry, ExifEntryUnref>;
using ExifMemPtr = std::unique_ptr<ExifMem, ExifMemUnref>;
using ExifBufferPtr = std::unique_ptr<unsigned char, ExifBufferFree>;

constexpr ExifByteOrder kOrder = EXIF_BYTE_ORDER_INTEL;
// Angles are written as degrees, minutes and seconds; seconds to a thousandth.
constexpr ExifLong kSecondsDenominator = 1000;
constexpr unsigned char kJpegMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kJfifSegment = 0xE0;
constexpr unsigned char kExifSegment = 0xE1;
constexpr int kMaxSegmentBytes = 0xFFFF;

// A new entry of the content, its data zeroed, for the caller to fill.
unsigned char* addEntry(ExifContent* content, ExifMem* mem, ExifTag tag, ExifFormat format,
                        unsigned long components) {
    ExifEntryPtr entry(exif_entry_new_mem(mem));
    const unsigned int size = exif_format_get_size(format) * static_cast<unsigned int>(components);
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    entry->size = size;
    entry->tag = tag;
    entry->components = components;
    entry->format = format;
    exif_content_add_entry(content, entry.get());
    return entry->data;
}

void addText(ExifContent* content, ExifMem* mem, ExifTag tag, const QByteArray& text) {
    // ASCII entries count their closing zero.
    unsigned char* data =
        addEntry(content, mem, tag, EXIF_FORMAT_ASCII, static_cast<unsigned long>(text.size() + 1));
    std::memcpy(data, text.constData(), static_cast<std::size_t>(text.size()));
}

void addDegrees(ExifContent* content, ExifMem* mem, ExifTag tag, double degrees) {
    unsigned char* data = addEntry(content, mem, tag, EXIF_FORMAT_RATIONAL, 3);
    const double whole = std::floor(degrees);
    const double minutes = std::floor((degrees - whole) * 60.0);
    const double seconds = ((degrees - whole) * 60.0 - minutes) * 60.0;
    const ExifRational parts[3] = {
        {static_cast<ExifLong>(whole), 1},
        {static_cast<ExifLong>(minutes), 1},
        {static_cast<ExifLong>(std::lround(seconds * kSecondsDenominator)), kSecondsDenominator},
    };
    const unsigned int step = exif_format_get_size(EXIF_FORMAT_RATIONAL);
    for (int i = 0; i < 3; ++i) {
        exif_set_rational(data + i * step, kOrder, parts[i]);
    }
}

} // namespace

QByteArray exifBlock(const StillTags& tags) {
    const ExifMemPtr mem(exif_mem_new_default());
    const ExifDataPtr data(exif_data_new_mem(mem.get()));
    exif_data_set_byte_order(data.get(), kOrder);
    exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);
    ExifContent* ifd0 = data->ifd[EXIF_IFD_0];
    ExifContent* exif = data->ifd[EXIF_IFD_EXIF];
    ExifContent* gps = data->ifd[EXIF_IFD_GPS];

    addText(ifd0, mem.get(), EXIF_TAG_IMAGE_DESCRIPTION,
            tags.camera == 0 ? QByteArrayLiteral("Front camera")
                             : QByteArrayLiteral("Rear camera"));
    std::memcpy(addEntry(exif, mem.get(), EXIF_TAG_EXIF_VERSION, EXIF_FORMAT_UNDEFINED, 4), "0230",
                4);
    if (tags.taken.isValid()) {
        const QByteArray stamp =
            tags.taken.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
        addText(exif, mem.get(), EXIF_TAG_DATE_TIME_ORIGINAL, stamp);
        addText(exif, mem.get(), EXIF_TAG_DATE_TIME_DIGITIZED, stamp);
    }
    if (tags.fix) {
        const unsigned char version[4] = {2, 3, 0, 0};
        std::memcpy(addEntry(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_VERSION_ID),
                             EXIF_FORMAT_BYTE, 4),
                    version, 4);
        const double lat = tags.fix->latitude;
        const double lon = tags.fix->longitude;
        addText(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF),
                lat < 0 ? QByteArrayLiteral("S") : QByteArrayLiteral("N"));
        addDegrees(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), std::fabs(lat));
        addText(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF),
                lon < 0 ? QByteArrayLiteral("W") : QByteArrayLiteral("E"));
        addDegrees(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), std::fabs(lon));
        if (tags.speedKmh) {
            addText(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_SPEED_REF),
                    QByteArrayLiteral("K"));
            exif_set_rational(addEntry(gps, mem.get(), static_cast<ExifTag>(EXIF_TAG_GPS_SPEED),
                                       EXIF_FORMAT_RATIONAL, 1),
                              kOrder, ExifRational{static_cast<ExifLong>(*tags.speedKmh), 1});
        }
    }

    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &bytes, &size);
    const ExifBufferPtr owned(bytes);
    if (bytes == nullptr) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

QByteArray withExif(const QByteArray& jpeg, const QByteArray& block) {
    const auto byteAt = [&jpeg](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    if (jpeg.size() < 4 || byteAt(0) != kJpegMarker || byteAt(1) != kStartOfImage ||
        block.isEmpty() || block.size() + 2 > kMaxSegmentBytes) {
        return jpeg;
    }
    qsizetype at = 2;
    if (byteAt(2) == kJpegMarker && byteAt(3) == kJfifSegment && jpeg.size() >= 6) {
        at += 2 + (byteAt(4) << 8 | byteAt(5));
    }
    const int length = static_cast<int>(block.size()) + 2;
    QByteArray segment;
    segment.reserve(block.size() + 4);
    segment.append(static_cast<char>(kJpegMarker));
    segment.append(static_cast<char>(kExifSegment));
    segment.append(static_cast<char>(length >> 8));
    segment.append(static_cast<char>(length & 0xFF));
    segment.append(block);
    QByteArray out = jpeg;
    out.insert(std::min(at, jpeg.size()), segment);
    return out;
}

} // namespace kivo::report
