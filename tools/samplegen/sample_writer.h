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
    // Written as to a pipe (AVI only): the header keeps its placeholder counts and no index
    // follows the pictures.
    bool streamed = false;
    DriveOptions drive;
};

// Writes one recording (container from the extension: .mp4 or .avi). Answers "" or the error.
std::string writeRecording(const std::string& path, const RecordingOptions& options);

} // namespace kivo::samplegen
