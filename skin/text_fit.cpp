#include "skin/text_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace kivo::skin {
namespace {

// Measured with the text's own layout, so the faces that draw other scripts (wider Hangul, for
// one) count as well as the font's own. Across, the lines' advance; down, the ink of each line
// (a fallback face's line spacing is taller than its glyphs, and empty spacing may overhang).
bool fits(const QFont& font, const QStringList& lines, const QSize& area) {
    const QFontMetrics metrics(font);
    const QRect laidOut = metrics.boundingRect(QRect(QPoint(0, 0), area),
                                               Qt::AlignLeft | Qt::AlignTop, lines.join('\n'));
    if (laidOut.width() > area.width()) {
        return false;
    }
    int ink = 0;
    for (const QString& line : lines) {
        ink += metrics.tightBoundingRect(line).height();
    }
    return ink <= area.height();
}

} // namespace

int laidOutHeight(const QFont& font, const QString& text) {
    constexpr int kUnbounded = 1 << 16;
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

QFont fittedFont(const QFont& font, const QStringList& lines, const QSize& area,
                 int smallestPixels) {
    if (fits(font, lines, area)) {
        return font;
    }
    QFont smaller = font;
    const int start = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    for (int pixels = start - 1; pixels >= smallestPixels; --pixels) {
        smaller.setPixelSize(pixels);
        if (fits(smaller, lines, area)) {
            return smaller;
        }
    }
    return smaller;
}

} // namespace kivo::skin
