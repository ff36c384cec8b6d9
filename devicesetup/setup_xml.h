#pragma once

#include "devicesetup/setup_record.h"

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
// An empty product name is first set to the default one, as the camera needs a name.
std::string formatSetupXml(SetupRecord& record);
// Creates or rewrites the file; answers whether every byte was written.
[[nodiscard]] bool writeSetupFile(const std::string& path, SetupRecord& record,
                                  std::string* error = nullptr);

} // namespace kivo::devicesetup
