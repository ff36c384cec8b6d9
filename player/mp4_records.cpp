#include "player/mp4_records.h"

#include <algorithm>
#include <cstring>

namespace kivo::player {
namespace {

using drivedata::fourcc;

// Enough for the parameter sets and one or two records in front of the first slice.
constexpr std::size_t kFirstReadBytes = 512;
constexpr int kSliceNalType = 1;
constexpr int kIdrSliceNalType = 5;

// The NAL length size from the avcC box of an H.264 sample entry, 0 without one.
int avcLengthSize(const std::vector<std::uint8_t>& entry) {
    static constexpr char kAvcC[] = "avcC";
    for (std::size_t i = 4; i + 9 <= entry.size(); ++i) {
        if (std::memcmp(entry.data() + i, kAvcC, 4) == 0 && entry[i + 4] == 1) {
            return (entry[i + 8] & 3) + 1;
        }
    }
    return 0;
}

} // namespace

std::unique_ptr<Mp4RecordReader> Mp4RecordReader::open(const std::string& path) {
    auto file = drivedata::FileSource::open(path);
    return file ? open(std::move(file)) : nullptr;
}

std::unique_ptr<Mp4RecordReader>
Mp4RecordReader::open(std::unique_ptr<drivedata::ByteSource> source) {
    drivedata::Mp4File file = drivedata::readMp4(*source);
    if (!file.isMp4 || !file.problem.empty()) {
        return nullptr; // a damaged index is left to the demuxer's own recovery
    }
    for (drivedata::Mp4Track& track : file.tracks) {
        if (track.handler != fourcc("vide")) {
            continue;
        }
        const int lengthSize = avcLengthSize(track.sampleEntry);
        if ((track.format != fourcc("avc1") && track.format != fourcc("avc3")) || lengthSize == 0 ||
            track.samples.empty()) {
            return nullptr; // the front track is one this reader does not walk
        }
        std::unique_ptr<Mp4RecordReader> reader(new Mp4RecordReader());
        reader->source_ = std::move(source);
        reader->track_ = std::move(track);
        reader->lengthSize_ = lengthSize;
        return reader;
    }
    return nullptr;
}

std::vector<DriveRecord> Mp4RecordReader::recordsOf(const drivedata::Mp4Sample& sample) {
    const auto size = static_cast<std::size_t>(sample.size);
    head_.resize(std::min(size, kFirstReadBytes));
    head_.resize(source_->read(sample.offset, head_));
    const auto ls = static_cast<std::size_t>(lengthSize_);
    std::size_t pos = 0;
    // Walk the NAL units up to the first slice, reading further only for a unit that runs on.
    while (pos + ls < size) {
        if (pos + ls + 1 > head_.size()) {
            const std::size_t have = head_.size();
            head_.resize(std::min(size, pos + ls + 1 + kFirstReadBytes));
            head_.resize(have +
                         source_->read(sample.offset + have, std::span(head_).subspan(have)));
            if (pos + ls + 1 > head_.size()) {
                break; // the file ends early
            }
        }
        std::size_t length = 0;
        for (std::size_t i = 0; i < ls; ++i) {
            length = length << 8 | head_[pos + i];
        }
        const int type = head_[pos + ls] & 0x1F;
        if (type == kSliceNalType || type == kIdrSliceNalType || length > size - pos - ls) {
            break;
        }
        const std::size_t end = pos + ls + length;
        if (end > head_.size()) {
            const std::size_t have = head_.size();
            head_.resize(end);
            head_.resize(have +
                         source_->read(sample.offset + have, std::span(head_).subspan(have)));
            if (end > head_.size()) {
                break;
            }
        }
        pos = end;
    }
    return extractRecords(std::span(head_).first(std::min(pos, head_.size())), lengthSize_);
}

bool Mp4RecordReader::next(std::deque<DriveRecord>& out) {
    while (nextSample_ < track_.samples.size()) {
        auto records = recordsOf(track_.samples[nextSample_++]);
        if (!records.empty()) {
            for (DriveRecord& r : records) {
                out.push_back(std::move(r));
            }
            return true;
        }
    }
    return false;
}

} // namespace kivo::player
