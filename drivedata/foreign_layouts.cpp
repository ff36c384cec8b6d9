#include "drivedata/foreign_layouts.h"

#include "drivedata/blackvue_reader.h"
#include "drivedata/byte_source.h"
#include "drivedata/gpmf_reader.h"
#include "drivedata/mp4_index.h"
#include "drivedata/nmea_reader.h"
#include "drivedata/novatek_reader.h"

namespace kivo::drivedata {
namespace {

// What the file itself carries, strongest sign first; layout empty when nothing.
LayoutReadings readInside(const ByteSource& source, const Mp4File& mp4) {
    for (const Mp4Track& track : mp4.tracks) {
        if (track.format == kGpmfFormat) {
            return readGpmfTrack(source, track);
        }
    }
    if (findBox(mp4.moovChildren, kNovatekIndexBox)) {
        return readNovatek(source, mp4);
    }
    if (const auto box = blackVueBox(source, mp4)) {
        return readBlackVue(source, *box);
    }
    for (const Mp4Track& track : mp4.tracks) {
        if (carriesNmea(source, track)) {
            return readNmeaTrack(source, track);
        }
    }
    if (hasNovatekBlocks(source, mp4)) {
        return readNovatek(source, mp4);
    }
    return {};
}

} // namespace

LayoutReadings readForeignDriveData(const std::string& path) {
    if (const auto file = FileSource::open(path)) {
        const Mp4File mp4 = readMp4(*file);
        if (mp4.isMp4) {
            LayoutReadings out = readInside(*file, mp4);
            if (!out.layout.empty()) {
                if (!mp4.problem.empty()) {
                    out.note(mp4.problem);
                }
                return out;
            }
        }
    }
    return {};
}

} // namespace kivo::drivedata
