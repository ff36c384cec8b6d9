#include "drivedata/foreign_layouts.h"

#include "drivedata/byte_source.h"
#include "drivedata/gpmf_reader.h"
#include "drivedata/mp4_index.h"

namespace kivo::drivedata {

LayoutReadings readForeignDriveData(const std::string& path) {
    LayoutReadings none;
    const auto file = FileSource::open(path);
    if (!file) {
        return none;
    }
    const Mp4File mp4 = readMp4(*file);
    for (const Mp4Track& track : mp4.tracks) {
        if (track.format == kGpmfFormat) {
            LayoutReadings out = readGpmfTrack(*file, track);
            if (!mp4.problem.empty()) {
                out.note(mp4.problem);
            }
            return out;
        }
    }
    return none;
}

} // namespace kivo::drivedata
