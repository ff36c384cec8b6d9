#pragma once

#include "catalogue/recording_name.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo::catalogue {

// Other two-camera dash cams write the front and the rear camera of a segment to two files named
// by the date and time with a channel letter. Their schemes, by the short names "kivo scan" shows:
//   blackvue  YYYYMMDD_HHMMSS_ + mode letter + channel letter (F, R, I) + .mp4
//   nextbase  YYMMDD_hhmmss_NNN_ + channel letter (F, R) + quality letter (H, L) + .MP4
//   viofo     YYYY_MMDD_HHMMSS_NNNN + channel letter (F, R) + .MP4
//   dated     any other name holding one of those dates and times, ending in F or R
// The blackvue names have the length and shape of the camera's own long form and keep its
// reading; the scheme only adds the channel.
inline constexpr std::string_view kBlackVueScheme = "blackvue";
inline constexpr std::string_view kNextbaseScheme = "nextbase";
inline constexpr std::string_view kViofoScheme = "viofo";
inline constexpr std::string_view kDatedScheme = "dated";

// The files of one segment start at most this far apart.
inline constexpr std::int64_t kPairWindowSeconds = 2;

// Adds the channel to a long-form name (22 characters, UTF-16) that also follows the blackvue
// scheme; any other name is left as it is.
void addLongFormChannel(std::u16string_view name, RecordingName& recording);

// Reads a name of another camera's scheme; nothing when it follows none.
std::optional<RecordingName> parseOtherCameraName(std::string_view fileName);

// The kind a folder's name gives ("Event", "RO", "Parking", ...), if any.
std::optional<RecordingKind> kindOfFolderName(std::string_view folderName);

// The kind given by the nearest folder of a "/"-separated path that names one; normal when none.
RecordingKind kindOfFolderPath(std::string_view path);

} // namespace kivo::catalogue
