#include "player/drive_data_source.h"

#include "drivedata/foreign_layouts.h"
#include "drivedata/side_files.h"
#include "player/parse_filter.h"

namespace kivo::player {
namespace {

LoadedDriveData fromLayout(const drivedata::LayoutReadings& layout, int durationSeconds) {
    return {drivedata::loadDriveReadings(durationSeconds, layout.readings), layout.layout,
            layout.problem};
}

// The native records, or a side file's track when the file has none.
LoadedDriveData nativeOrSideFile(const std::string& path, int durationSeconds,
                                 ParseFilterControl* control) {
    drivedata::ReadNextSample read;
    int records = 0;
    if (control != nullptr) {
        (void)control->SetParseMode(0);
        read = [&](std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs) {
            const auto rc = control->ReadNextSample(buffer, length, timeMs);
            records += rc == S_OK ? 1 : 0;
            return rc;
        };
    }
    LoadedDriveData native{drivedata::loadDriveData(durationSeconds, read), {}, {}};
    if (records == 0) {
        if (const auto side = drivedata::readSideFiles(path); !side.layout.empty()) {
            return fromLayout(side, durationSeconds);
        }
    }
    return native;
}

} // namespace

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds) {
    if (const auto foreign = drivedata::readForeignDriveData(path); !foreign.layout.empty()) {
        return fromLayout(foreign, durationSeconds);
    }
    const auto control = ParseFilterControl::open(path);
    return nativeOrSideFile(path, durationSeconds, control.get());
}

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds,
                                       ParseFilterControl* parse) {
    if (const auto foreign = drivedata::readForeignDriveData(path); !foreign.layout.empty()) {
        return fromLayout(foreign, durationSeconds);
    }
    return nativeOrSideFile(path, durationSeconds, parse);
}

} // namespace kivo::player
