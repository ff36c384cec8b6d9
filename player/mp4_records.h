#pragma once

#include "drivedata/byte_source.h"
#include "drivedata/mp4_index.h"
#include "player/sei_records.h"

#include <deque>
#include <memory>
#include <string>

namespace kivo::player {

// Reads the drive-data records of an MP4 recording without a demuxer: the index gives where each
// front picture lies, and only the first bytes of each (the NAL units before its first slice,
// where the records ride) are read, never the picture data.
class Mp4RecordReader {
public:
    // Null when the file is not an MP4 with an H.264 or HEVC front track this reader can walk;
    // the demuxer reads such files instead.
    static std::unique_ptr<Mp4RecordReader> open(const std::string& path);
    // Null as above, for bytes already open (the tests).
    static std::unique_ptr<Mp4RecordReader> open(std::unique_ptr<drivedata::ByteSource> source);

    // Appends the records of the next picture that has any; false after the last picture.
    bool next(std::deque<DriveRecord>& out);

private:
    Mp4RecordReader() = default;
    std::vector<DriveRecord> recordsOf(const drivedata::Mp4Sample& sample);

    std::unique_ptr<drivedata::ByteSource> source_;
    drivedata::Mp4Track track_;
    int lengthSize_ = 4;
    VideoCodec codec_ = VideoCodec::H264;
    std::size_t nextSample_ = 0;
    std::vector<std::uint8_t> head_;
};

} // namespace kivo::player
