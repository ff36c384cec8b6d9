#pragma once

#include <QPixmap>
#include <QSize>
#include <array>

namespace kivo::app {

// What a main-window button shows; its caption, if any, is drawn over the picture.
enum class Glyph {
    None,
    Folder,
    Map,
    Capture,
    Print,
    FullScreen,
    Setup,
    About,
    Minimise,
    Close,
    KindOn,
    KindOff,
    Ascending,
    Descending,
    Slower,
    Faster,
    PreviousFile,
    PreviousBookmark,
    Back5,
    Play,
    Pause,
    Forward5,
    NextBookmark,
    NextFile,
    Sound,
    NoSound,
    Memo,
};

// The four pictures of a skinned button: normal, pressed, hover, disabled.
using ButtonPictures = std::array<QPixmap, 4>;
ButtonPictures buttonPictures(Glyph glyph, QSize size);

} // namespace kivo::app
