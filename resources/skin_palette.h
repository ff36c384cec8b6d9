#pragma once

#include <QColor>
#include <QString>

namespace kivo::resources {

// The one palette of the dark skin; every picture and control takes its colours from here.
namespace palette {
inline const QColor kWindow(25, 25, 25);      // message and about boxes, memo edit
inline const QColor kPanel(41, 41, 41);       // graph strip, panels
inline const QColor kRaised(51, 51, 51);      // odd list rows, tool-tips
inline const QColor kSelected(112, 112, 112); // selected list row
inline const QColor kEdge(70, 70, 70);        // lines between areas
inline const QColor kGreyText(153, 153, 153);
inline const QColor kDimText(128, 128, 128);
inline const QColor kHighlight(254, 198, 3);    // chosen option, current zone
inline const QColor kActiveCaption(236, 88, 0); // caption of a hovered or pressed button
inline const QColor kMessage(255, 204, 0);      // first line of a message box
inline const QColor kLink(60, 90, 190);         // home-page address
inline const QColor kEventRed(214, 62, 46);
inline const QColor kParkingBlue(60, 140, 214);
inline const QColor kNormalGreen(92, 184, 92);
} // namespace palette

// One family for every text of the skin: Arial where installed, else its metric twin.
inline QString skinFontFamily() {
    return QStringLiteral("Liberation Sans");
}

// The Korean face the statics were designed with ("돋움", Dotum). Named explicitly: left to
// fontconfig it resolves to a Latin face, and Hangul then falls back beside unrelated Latin.
inline QString koreanFontFamily() {
    return QStringLiteral("Noto Sans CJK KR");
}

} // namespace kivo::resources
