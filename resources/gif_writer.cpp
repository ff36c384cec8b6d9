#include "resources/gif_writer.h"

#include <QHash>
#include <vector>

namespace kivo::resources {
namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kCodeBits = kMinCodeSize + 1;
// Literal codes only, with a clear before the decoder's table would widen the codes.
constexpr int kCodesPerClear = 250;

class BitWriter {
public:
    void put(int code) {
        buffer_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += kCodeBits;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    QByteArray finish() {
        if (bits_ > 0) {
            bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
        }
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
};

void putWord(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

} // namespace

QByteArray encodeGif(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Palette: the picture's own colours when they fit, else a colour cube.
    QHash<QRgb, int> index;
    std::vector<QRgb> colours;
    bool fits = true;
    for (int y = 0; y < image.height() && fits; ++y) {
        for (int x = 0; x < image.width() && fits; ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            if (!index.contains(c)) {
                fits = colours.size() < 256;
                index.insert(c, static_cast<int>(colours.size()));
                colours.push_back(c);
            }
        }
    }
    const auto cubeLevel = [](int v) { return (v * 5 + 127) / 255; };
    if (!fits) {
        colours.clear();
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int b = 0; b < 6; ++b) {
                    colours.push_back(qRgb(r * 51, g * 51, b * 51));
                }
            }
        }
    }
    colours.resize(256, qRgb(0, 0, 0));
    QByteArray out("GIF89a");
    putWord(out, image.width());
    putWord(out, image.height());
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries
    out.append('\0');
    out.append('\0');
    for (const QRgb c : colours) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width());
    putWord(out, image.height());
    out.append('\0');
    out.append(static_cast<char>(kMinCodeSize));
    BitWriter codes;
    codes.put(kClearCode);
    int sinceClear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            const int i =
                fits ? index.value(c)
                     : cubeLevel(qRed(c)) * 36 + cubeLevel(qGreen(c)) * 6 + cubeLevel(qBlue(c));
            if (sinceClear == kCodesPerClear) {
                codes.put(kClearCode);
                sinceClear = 0;
            }
            codes.put(i);
            ++sinceClear;
        }
    }
    codes.put(kEndCode);
    const QByteArray data = codes.finish();
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(static_cast<char>(n));
        out.append(data.mid(at, n));
    }
    out.append('\0');
    out.append(';');
    return out;
}

} // namespace kivo::resources
