#pragma once

#include "catalogue/recording_name.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::catalogue {

// One accepted file as the walk found it.
struct CRecListData {
    std::string subFolder; // relative, "/"-separated, no trailing "/"; empty at the top
    std::string fileName;  // the file system's bytes
    RecordingName name;    // what the name says, read once by the walk
};

// The table entries of the files a walk found, in the order found. A file of the camera's own
// names is an entry of its own. Other cameras' front and rear files of one segment (same scheme
// and mode letter, the same folder or sibling folders of one kind, starts at most
// kPairWindowSeconds apart) make one entry, where the front was found, with the front's RecId;
// an interior file stands in for a missing rear. Files left without a partner are entries of
// their own, a lone rear too. Kinds their names do not tell come from their folders; the
// recording folder's own name (recordFolderName) counts as the outermost folder.
// How much later the entry's rear file started than its front, by their names, in ms; 0 for a
// recording in one file.
std::int64_t rearLateByNameMs(const RecordingEntry& entry);

std::vector<RecordingEntry> pairRecordings(std::span<const CRecListData> found,
                                           std::string_view recordFolderName);

} // namespace kivo::catalogue
