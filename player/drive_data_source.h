#pragma once

#include "drivedata/drive_data.h"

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

} // namespace kivo::player
