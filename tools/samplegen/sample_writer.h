#pragma once

#include "tools/samplegen/drive_simulator.h"

#include <string>

namespace kivo::samplegen {

enum class AudioKind { Aac, Pcm, None };

// What one generated recording holds.
struct RecordingOptions {
    int frontWidth = 640;
    int frontHeight = 360;
    int rearWidth = 320; // 0: no rear camera
    int rearHeight = 180;
    int extraCameras = 0; // more video streams after the rear one, at the rear size
    player::VideoCodec codec = player::VideoCodec::H264;
    int framesPerSecond = 30;
    int seconds = 10;
    AudioKind audio = AudioKind::Aac;
    int sampleRate = 22050;
    int videoBitRate = 0;             // bits per second; 0 picks one from the size
    bool noise = false;               // grain in the pictures, for realistic bit rates
    std::string preset = "veryfast";  // x264's or x265's speed preset
    std::string clockLabel = "00:00"; // wall time shown in the corner, e.g. "12:34:56"
    // Time of the first picture and sound in the file, as cameras that count from power-on write.
    int startMs = 0;
    // The number of the first picture, as painted and coded in it: a camera file that starts
    // later than its partner counts on from the partner's start, so that both files show the
    // same number at the same instant.
    std::int64_t firstPicture = 0;
    // The file's one camera is a rear camera (its label and tint), as in a pair's rear file.
    bool asRear = false;
    bool driveRecords = true; // the native drive-data records, in the first camera's pictures
    // The file's creation_time (ISO 8601, e.g. "2019-01-01T12:00:00Z"); empty: none written.
    std::string creationTime;
    // Written as to a pipe (AVI only): the header keeps its placeholder counts and no index
    // follows the pictures.
    bool streamed = false;
    DriveOptions drive;
};

// Writes one recording (container from the extension: .mp4 or .avi). Answers "" or the error.
std::string writeRecording(const std::string& path, const RecordingOptions& options);

// Writes a pair as cameras with a file per camera leave it: the front camera (with the sound and
// drive data) to frontPath, the rear camera alone to rearPath, the rear starting rearLateMs
// later. Each file carries its creation_time (the front's from options.creationTime, else
// 2019-01-01 12:00:00 UTC). Answers "" or the error.
std::string writePair(const std::string& frontPath, const std::string& rearPath,
                      const RecordingOptions& options, int rearLateMs);

// An ISO 8601 UTC time that many milliseconds after another one (whole seconds kept).
std::string isoTimeAfter(const std::string& iso, int ms);

} // namespace kivo::samplegen
