#pragma once

namespace kivo::app::ids {

// Controls of the main window, by the numbers its commands are routed by.
inline constexpr int kClose = 1000;
inline constexpr int kMinimise = 1001;
inline constexpr int kFolder = 1003;
inline constexpr int kMap = 1004;
inline constexpr int kCapture = 1005;
inline constexpr int kSetup = 1006;
inline constexpr int kNormalOn = 1007;
inline constexpr int kEventOn = 1008;
inline constexpr int kParkingOn = 1009;
inline constexpr int kPrint = 1010;
inline constexpr int kNormalOff = 1011;
inline constexpr int kFullScreen = 1012;
inline constexpr int kEventOff = 1013;
inline constexpr int kAbout = 1014;
inline constexpr int kParkingOff = 1015;
inline constexpr int kCamera1Title = 1016;
inline constexpr int kMemo = 1021;
inline constexpr int kPreviousFile = 1023;
inline constexpr int kPreviousBookmark = 1024;
inline constexpr int kBack5 = 1025;
inline constexpr int kPause = 1026;
inline constexpr int kForward5 = 1027;
inline constexpr int kNextBookmark = 1028;
inline constexpr int kNextFile = 1029;
inline constexpr int kSound = 1030;
inline constexpr int kDescending = 1031;
inline constexpr int kNoSound = 1032;
inline constexpr int kAscending = 1033;
inline constexpr int kPositionSlider = 1034;
inline constexpr int kVolumeSlider = 1035;
inline constexpr int kStop = 1036;
inline constexpr int kBrightnessSlider = 1037;
inline constexpr int kPlay = 1042;
inline constexpr int kSlower = 1043;
inline constexpr int kFaster = 1044;
inline constexpr int kRateLabel = 1045;
inline constexpr int kPlayOrderList = 1057;
inline constexpr int kFirstNeedle = 2300; // needles 2300, 2302, ... 2474
inline constexpr int kMemoText = 26000;
inline constexpr int kSpeedDigits = 27000;

} // namespace kivo::app::ids
