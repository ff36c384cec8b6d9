#pragma once

namespace kivo::resources {

// The skin bitmaps by the numbers the windows know them by; states of one button follow each
// other (normal, pressed, hover) unless named otherwise.
enum class Bitmap : int {
    SetupBackground = 207,
    MainBackground = 2001,
    ScrollSkin = 2002,
    SliderThumbs = 2003,
    PositionTrack = 2004,
    LevelTrack = 2005, // volume and brightness
    SmallMapBackground = 2006,
    LargeMapBackground = 2007,
    BoxBackground = 2008,
    MemoBackground = 2009,
    NormalIcons = 2010,
    CollapseNormal = 2032,
    CollapsePressed = 2033,
    CollapseHover = 2034,
    AboutCloseNormal = 2036,
    AboutClosePressed = 2037,
    AboutCloseHover = 2038,
    BookmarkSet = 2195,
    BookmarkSetActive = 2196,
    BookmarkSetMask = 2197,
    BookmarkUnset = 2204,
    BookmarkUnsetActive = 2205,
    BookmarkUnsetMask = 2206,
    LockedNormal = 2213,
    LockedPressed = 2214,
    LockedHover = 2215,
    UnlockedNormal = 2216,
    UnlockedPressed = 2217,
    UnlockedHover = 2218,
    EventIcons = 2219,
    ParkingIcons = 2220,
    IconCar = 2227,
    IconLoading = 2228,
    IconWarning = 2229,
    IconQuestion = 2230,
    BoxButtonNormal = 2231,
    BoxButtonPressed = 2232,
    BoxButtonHover = 2233,
    ZoomNormal = 2234,
    CloseNormal = 2235,
    ClosePressed = 2236,
    CloseHover = 2237,
    AboutBackground = 2274,
    AboutAddress = 2275,
    BoxBackgroundWithoutButtons = 2276,
    SecondVideoBackground = 2284,
    SecondVideoBackgroundZoomed = 2285,
    CameraTitle = 2286,
    ReopenNormal = 2288,
    ReopenPressed = 2289,
    ReopenHover = 2290,
    PickerDisabled = 2534,
    PickerNormal = 2535,
    PickerPressed = 2536,
    PickerHover = 2537,
    PickerBackground = 2538,
};

// The logo drawn over the boxes, a PNG with alpha.
inline constexpr int kLogoPng = 213;

// Gauge needles: kNeedleCount images, ids kFirstNeedle, kFirstNeedle + 2, ..., each with a
// twin at id + 1.
inline constexpr int kFirstNeedle = 2300;
inline constexpr int kNeedleCount = 88;

constexpr int id(Bitmap bitmap) {
    return static_cast<int>(bitmap);
}

} // namespace kivo::resources
