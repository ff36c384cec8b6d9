#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>

namespace kivo::skin {

// The smallest a text is shrunk to before it is cut instead: still readable on the skin.
inline constexpr int kSmallestFittedPixels = 9;

// The font at its own size when every line fits in the area, else the largest smaller pixel size
// that fits (not below the smallest), so a caption or a message line is never clipped
// by its control.
// The height of lines as drawn with the font, faces of other scripts included.
int laidOutHeight(const QFont& font, const QString& text);

QFont fittedFont(const QFont& font, const QStringList& lines, const QSize& area,
                 int smallestPixels = kSmallestFittedPixels);

} // namespace kivo::skin
