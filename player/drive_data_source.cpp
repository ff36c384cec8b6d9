#include "player/drive_data_source.h"

#include "drivedata/foreign_layouts.h"
#include "drivedata/side_files.h"
#include "player/parse_filter.h"

#include <optional>

namespace kivo::player {
namespace {

LoadedDriveData fromLayout(const drivedata::LayoutReadings& layout, int durationSeconds) {
    return {drivedata::loadDriveReadings(durationSeconds, layout.readings), layout.layout,
            layout.problem};
}

// Moves readings by shiftMs; those that would fall before the recording's start are left out.
drivedata::LayoutReadings shifted(drivedata::LayoutReadings layout, std::int64_t shiftMs) {
    if (shiftMs == 0) {
        return layout;
    }
    std::vector<drivedata::DriveReading> kept;
    for (drivedata::DriveReading reading : layout.readings) {
        const std::int64_t ms = static_cast<std::int64_t>(reading.timeMs) + shiftMs;
        if (ms >= 0) {
            reading.timeMs = static_cast<std::uint32_t>(ms);
            kept.push_back(reading);
        }
    }
    layout.readings = std::move(kept);
    return layout;
}

// The drive data a file carries: another camera's layout, the native records through the parse
// interface, or a side file's track beside it; nothing when it carries none. Their times are
// moved by shiftMs. Without a parse interface, one is opened when ownParse is set.
std::optional<LoadedDriveData> carriedBy(const std::string& path, int durationSeconds,
                                         ParseFilterControl* control, bool ownParse,
                                         std::int64_t shiftMs) {
    if (const auto foreign = drivedata::readForeignDriveData(path); !foreign.layout.empty()) {
        return fromLayout(shifted(foreign, shiftMs), durationSeconds);
    }
    std::unique_ptr<ParseFilterControl> own;
    if (control == nullptr && ownParse) {
        own = ParseFilterControl::open(path);
        control = own.get();
    }
    drivedata::ReadNextSample read;
    int records = 0;
    if (control != nullptr) {
        (void)control->SetParseMode(0);
        read = [&](std::uint8_t* buffer, std::int32_t* length, std::uint32_t* timeMs) {
            const std::int32_t capacity = *length;
            while (true) {
                *length = capacity;
                const auto rc = control->ReadNextSample(buffer, length, timeMs);
                if (rc != S_OK) {
                    return rc;
                }
                ++records;
                const std::int64_t ms = static_cast<std::int64_t>(*timeMs) + shiftMs;
                if (ms >= 0) {
                    *timeMs = static_cast<std::uint32_t>(ms);
                    return rc;
                }
            }
        };
    }
    LoadedDriveData native{drivedata::loadDriveData(durationSeconds, read), {}, {}};
    if (records > 0) {
        return native;
    }
    if (const auto side = drivedata::readSideFiles(path); !side.layout.empty()) {
        return fromLayout(shifted(side, shiftMs), durationSeconds);
    }
    return std::nullopt;
}

// None carried: the tables stay empty.
LoadedDriveData noDriveData(int durationSeconds) {
    return {drivedata::loadDriveData(durationSeconds, {}), {}, {}};
}

} // namespace

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds) {
    return carriedBy(path, durationSeconds, nullptr, true, 0)
        .value_or(noDriveData(durationSeconds));
}

LoadedDriveData loadRecordingDriveData(const std::string& path, int durationSeconds,
                                       ParseFilterControl* parse) {
    return carriedBy(path, durationSeconds, parse, false, 0).value_or(noDriveData(durationSeconds));
}

LoadedDriveData loadRecordingDriveData(const RecordingFiles& files, int durationSeconds,
                                       ParseFilterControl* frontParse, std::int64_t rearStartMs) {
    if (auto front = carriedBy(files.front, durationSeconds, frontParse, true, 0)) {
        return std::move(*front);
    }
    if (!files.rear.empty()) {
        if (auto rear = carriedBy(files.rear, durationSeconds, nullptr, true, rearStartMs)) {
            return std::move(*rear);
        }
    }
    return noDriveData(durationSeconds);
}

} // namespace kivo::player
