#pragma once

#include "resources/skin_resources.h"

#include <QImage>
#include <QPainter>

namespace kivo::resources {

// Draws one resource into an image of its size (at the image's pixel ratio).
class SkinPainter {
public:
    SkinPainter(QImage& image, const ResourceInfo& info);
    void paint();

private:
    void paintBitmap();
    void paintFile();
    void mainBackground();
    void windowBackground(bool withButtonBar);
    void pickerBackground();
    void scrollSkin();
    void sliderThumbs();
    void sliderTrack(bool position);
    void kindIcons(QColor colour, QChar letter);
    void smallButton(int state, int glyph); // state 0 normal, 1 pressed, 2 hover
    void marker(bool set, int state);
    void markerMask();
    void padlock(bool locked, int state);
    void boxIcon(int which);
    void boxButton(int state);
    void pickerButton(int state); // 0 disabled, 1 normal, 2 pressed, 3 hover
    void needle(int position);
    void logo();
    void windowIcon();
    void mapButton(int id);
    void reportImage(int id);
    void cameraTitle();

    QPainter p_;
    const ResourceInfo& info_;
    QRectF r_;
};

} // namespace kivo::resources
