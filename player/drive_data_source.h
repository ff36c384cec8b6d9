#pragma once

#include "drivedata/drive_data.h"
#include "player/media_file.h"

#include <string>

namespace kivo::player {

// The drive data of an opened recording as the viewer loads them: another camera's layout when
// the file carries one, else the native records through the parse interface, and when the file
// has none, a side file's track beside it. problem says what part of a layout could not be read
// (empty when all was); source names the layout read ("" for the native records).
struct LoadedDriveData {
    drivedata::DriveData data;
    std::string source;
    std::string problem;
};

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds);

class ParseFilterControl;
// The same with the native records read through a player's own parse interface (null: the
// player has none, and the file gives no native records).
LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds,
                                       ParseFilterControl* parse);

// The same for a recording in one file or in a pair: a pair's drive data come from whichever
// file carries them, the front first. Those of the rear file are moved by rearStartMs (where it
// starts on the recording's clock) so that they line up with the pictures. frontParse: the
// player's parse interface on the front file; null, one is opened here.
LoadedDriveData loadRecordingDriveData(const RecordingFiles& files, int durationSeconds,
                                       ParseFilterControl* frontParse, std::int64_t rearStartMs);

} // namespace kivo::player
