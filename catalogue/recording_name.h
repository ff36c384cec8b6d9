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

// The three ways the camera names a segment, and the names of other cameras.
enum class NameForm {
    Short,    // 20 characters: YYMMDD_hhmmss_K.mp4
    Prefixed, // 20 characters: HYYMMDD_hhmmss_K.mp4
    Long,     // 22 characters: YYYYMMDD_hhmmss_K.mp4 or .avi
    Other,    // another camera's scheme (camera_schemes.h)
};

// Which camera of a two- or three-camera set wrote a file.
enum class Channel : std::uint8_t {
    Front,
    Rear,
    Interior, // a third camera, shown as the rear when the set has no rear file
};

// What the name of another camera's file says beyond the twelve digits: those cameras write each
// camera of a segment to a file of its own, which the scan pairs by these.
struct SegmentName {
    std::string scheme; // short name of the naming scheme, as "kivo scan" shows it
    Channel channel = Channel::Front;
    std::int64_t startSeconds = 0; // the segment's start, wall-clock seconds since 1970 (no zone)
    char modeLetter = '\0';        // the name's recording-mode letter, when it has one
    bool kindFromName = false;     // false: the folder tells the kind
};

// What a recording's file name says about it. The name parts are the file system's own bytes
// (UTF-8 on a sane card, but never re-encoded), cut where the UTF-16 character counts fall.
struct RecordingName {
    NameForm form;
    std::string baseName;  // the name without its last four characters
    std::string extension; // the last three characters, case kept
    RecId recId;
    RecordingKind kind;
    std::optional<SegmentName> segment; // set for the names of other cameras
};

// One recording of the loaded folder.
struct RecordingEntry {
    std::string subFolder; // relative to the recording folder, ending in "/"; empty at the top
    std::string baseName;
    std::string extension;
    RecId recId = 0;
    RecordingKind kind = kNormal;
    // Other cameras write the rear camera to a file of its own: its sub folder (as above), base
    // name and extension, all empty when the recording is one file. A rear file without its
    // front is an entry of its own whose file above is that rear file.
    std::string rearSubFolder;
    std::string rearBaseName;
    std::string rearExtension;
    std::string scheme; // the naming scheme of another camera; empty for the camera's own names

    bool hasRear() const { return !rearBaseName.empty(); }
};

// Reads a file name (no folder part) as a recording, or nothing when it is not one. The
// camera's own forms are tried first, then the schemes of other cameras.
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
// The same for an entry of the table; other cameras' names give their date and time by the
// entry's RecId.
std::string displayText(const RecordingEntry& entry, int languageIndex);

// Full path of a recording: recording folder (ending in "/"), sub folder, base name, extension.
std::string recordingPath(std::string_view recordFolder, const RecordingEntry& entry);
// Full path of the entry's rear file; empty when the recording is one file.
std::string rearRecordingPath(std::string_view recordFolder, const RecordingEntry& entry);
// The rear file relative to the recording folder ("SUB/NAME.EXT"); empty when none.
std::string rearRelativePath(const RecordingEntry& entry);

} // namespace kivo::catalogue
