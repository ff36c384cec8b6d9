#pragma once

#include "devicesetup/setup_record.h"
#include "i18n/file_bytes.h"

#include <string>
#include <string_view>

namespace kivo::devicesetup {

inline constexpr std::string_view kSetupFileName = "setup.xml";
// What the camera shows as its name when the file names none.
inline constexpr std::string_view kDefaultProductName = "NOVARO ACE";

struct SetupReadResult {
    enum Status {
        Read,       // the file was read into the record
        Empty,      // a file of 0 bytes: the record keeps its values
        Unreadable, // the file could not be opened
        Malformed,  // not well-formed XML, or no element: the record keeps its values
    } status = Read;
    std::string error; // why, for Unreadable and Malformed
};

// Reads setup.xml text (the file's bytes) into the record. Only keys the file holds change.
SetupReadResult parseSetupXml(std::string_view bytes, SetupRecord& record);
// Reads a setup file; clears its read-only mark first so a later save can rewrite it.
SetupReadResult readSetupFile(const std::string& path, SetupRecord& record);

// The bytes of setup.xml for a record: CR LF line ends, code page 949, no byte-order mark.
// An empty product name is written as the default one, as the camera needs a name.
std::string formatSetupXml(const SetupRecord& record);
// Creates or replaces the file as one step: a failed write leaves the old file as it was.
[[nodiscard]] i18n::FileWriteResult writeSetupFile(const std::string& path,
                                                   const SetupRecord& record);

} // namespace kivo::devicesetup
