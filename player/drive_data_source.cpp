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

} // namespace

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds) {
    if (const auto foreign = drivedata::readForeignDriveData(path); !foreign.layout.empty()) {
        return fromLayout(foreign, durationSeconds);
    }
    auto control = ParseFilterControl::open(path);
    drivedata::ReadNextSample read;
    int records = 0;
    if (control) {
        control->SetParseMode(0);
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

} // namespace kivo::player
