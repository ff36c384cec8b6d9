#pragma once

namespace kivo::skin {

// The numbers of the notifications the skinned controls send their windows. In this program
// they travel as Qt signals carrying the control id; the numbers name them in tables and logs.
inline constexpr int kStaticClicked = 0x4C8;
inline constexpr int kEditFocusGained = 0x4C9;
inline constexpr int kEditFocusLost = 0x4CA;
inline constexpr int kEditTextChanged = 0x4CB;
inline constexpr int kEditFull = 0x4CC;
inline constexpr int kButtonDrawnActive = 0x4D2;
inline constexpr int kButtonDrawnIdle = 0x4D3;
inline constexpr int kSliderHovered = 0x4DD;
inline constexpr int kSliderPressed = 0x4DE;
inline constexpr int kSliderReleased = 0x4DF;
inline constexpr int kSliderDragged = 0x4E0;
inline constexpr int kSliderLeft = 0x4E1;

} // namespace kivo::skin
