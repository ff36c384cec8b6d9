#include "player/mp4_records.h"

#include <algorithm>
#include <optional>

namespace kivo::player {
namespace {

using drivedata::fourcc;

// Enough for the parameter sets and one or two records in front of the first slice.
constexpr std::size_t kFirstReadBytes = 512;
// H.264 NAL types 1 to 5 and HEVC types 0 to 31 are picture data.
constexpr int kH264FirstSlice = 1;
constexpr int kH264LastSlice = 5;
constexpr int kHevcLastVcl = 31;
// The fields of a visual sample entry before its child boxes.
constexpr std::size_t kVisualEntryBytes = 8 + 78;

bool isPictureData(std::uint8_t header, VideoCodec codec) {
    if (codec == VideoCodec::Hevc) {
        return ((header >> 1) & 0x3F) <= kHevcLastVcl;
    }
    const int type = header & 0x1F;
    return type >= kH264FirstSlice && type <= kH264LastSlice;
}

std::optional<VideoCodec> codecOf(std::uint32_t format) {
    if (format == fourcc("avc1") || format == fourcc("avc3")) {
        return VideoCodec::H264;
    }
    if (format == fourcc("hvc1") || format == fourcc("hev1")) {
        return VideoCodec::Hevc;
    }
    return std::nullopt;
}

// The NAL length size from the configuration box (avcC, hvcC) of a sample entry, 0 without one.
int entryLengthSize(const std::vector<std::uint8_t>& entry, VideoCodec codec) {
    if (entry.size() <= kVisualEntryBytes) {
        return 0;
    }
    const auto children = std::span(entry).subspan(kVisualEntryBytes);
    const std::uint32_t config = codec == VideoCodec::Hevc ? fourcc("hvcC") : fourcc("avcC");
    for (const drivedata::Mp4Box& b : drivedata::listBoxes(children, nullptr)) {
        if (b.type == config) {
            return nalLengthSize(children.subspan(static_cast<std::size_t>(b.payloadOffset()),
                                                  static_cast<std::size_t>(b.payloadSize())),
                                 codec);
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
        const auto codec = codecOf(track.format);
        const int lengthSize = codec ? entryLengthSize(track.sampleEntry, *codec) : 0;
        if (lengthSize == 0 || track.samples.empty()) {
            return nullptr; // the front track is one this reader does not walk
        }
        std::unique_ptr<Mp4RecordReader> reader(new Mp4RecordReader());
        reader->source_ = std::move(source);
        reader->track_ = std::move(track);
        reader->lengthSize_ = lengthSize;
        reader->codec_ = *codec;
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
        if (isPictureData(head_[pos + ls], codec_) || length > size - pos - ls) {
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
    return extractRecords(std::span(head_).first(std::min(pos, head_.size())), lengthSize_, codec_);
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
