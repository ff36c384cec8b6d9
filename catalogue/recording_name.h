#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::catalogue {

// The twelve digits YYMMDDhhmmss of a segment's start, read as a number.
using RecId = double;

enum RecordingKind : std::int8_t {
    kNormal = 0,
    kEvent = 1,
    kParking = 2,
};
inline constexpr int kKindCount = 3;

// The three ways the camera names a segment.
enum class NameForm {
    Short,    // 20 characters: YYMMDD_hhmmss_K.mp4
    Prefixed, // 20 characters: HYYMMDD_hhmmss_K.mp4
    Long,     // 22 characters: YYYYMMDD_hhmmss_K.mp4 or .avi
};

// What a recording's file name says about it. The name parts are the file system's own bytes
// (UTF-8 on a sane card, but never re-encoded), cut where the UTF-16 character counts fall.
struct RecordingName {
    NameForm form;
    std::string baseName;  // the name without its last four characters
    std::string extension; // the last three characters, case kept
    RecId recId;
    RecordingKind kind;
};

// One recording of the loaded folder.
struct RecordingEntry {
    std::string subFolder; // relative to the recording folder, ending in "/"; empty at the top
    std::string baseName;
    std::string extension;
    RecId recId = 0;
    RecordingKind kind = kNormal;
};

// Reads a file name (no folder part) as a recording, or nothing when it is not one.
std::optional<RecordingName> parseRecordingName(std::string_view fileName);

// The same segment saved in two containers is listed once: within one folder, a file whose
// base name equals that of the file accepted just before it is skipped. Not an "H" name's twin.
class SameRecordingRule {
public:
    // The file's recording, or nothing when the name is no recording or repeats the last one.
    std::optional<RecordingName> accept(std::string_view fileName);

private:
    std::string lastBase_;
};

// The list text of a recording: the kind digit, then "YY.MM.DD - hh<h>mm<m>ss<s>" with the
// time units of the language (the list draws the digit as the kind icon).
std::string displayText(std::string_view baseName, RecordingKind kind, int languageIndex);

// Full path of a recording: recording folder (ending in "/"), sub folder, base name, extension.
std::string recordingPath(std::string_view recordFolder, const RecordingEntry& entry);

} // namespace kivo::catalogue
