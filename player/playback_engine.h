#pragma once

#include "player/ffmpeg_ptr.h"
#include "player/frame_dropping.h"
#include "player/frame_queue.h"
#include "player/hardware_decoding.h"
#include "player/media_file.h"
#include "player/packet_queue.h"
#include "player/playback_clock.h"
#include "player/sound_queue.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kivo::player {

inline constexpr int kMaxVideoStreams = 2;

class PlaybackEngine;

// How a recording is opened.
struct EngineOptions {
    bool withSound = true;
    // Decode on a hardware device where the machine has one; off, every stream is decoded in
    // software.
    bool hardwareDecoding = true;
    DeviceOpener openDevice = openDefaultDevice;
};

// What opening a recording found.
struct EngineOpening {
    bool readable = false; // FFmpeg could read the (front) file
    // Picture streams played: the file's own, or for a pair the front's first and, when the rear
    // file plays, its first.
    int videoStreams = 0;
    // Null when the file is unreadable, or when it has no picture stream or more than two: the
    // player then builds nothing, shows no picture and plays no sound.
    std::unique_ptr<PlaybackEngine> engine;
    std::string error;     // why, when unreadable
    std::string rearError; // why the rear file of a pair plays no picture; empty when it plays
};

// One opened recording: a demux thread per file feeding a packet queue per stream, a decoder
// thread per stream filling a small frame queue, and one clock. A pair's rear file has its own
// demuxer; its timestamps are shifted onto the front file's clock as they are read, so the same
// instant shows on both channels. Calls from the window only latch requests;
// the threads own every FFmpeg object. Pictures are taken off the queues by present(), which
// the window calls from its own thread.
class PlaybackEngine {
public:
    static EngineOpening open(const std::string& path, bool withSound);
    static EngineOpening open(const std::string& path, const EngineOptions& options);
    // A pair plays the front file's first picture stream as channel 0 and the rear file's as
    // channel 1; its length is the front file's, its sound the front's, else the rear's. A rear
    // file that cannot be played leaves the front to play alone.
    static EngineOpening open(const RecordingFiles& files, const EngineOptions& options);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    int videoStreamCount() const { return videoCount_; }
    // The hardware device decoding a stream; nothing when it is decoded in software.
    std::optional<AVHWDeviceType> hardwareDevice(int channel) const;
    bool hasSound() const { return audio_ != nullptr; }
    std::int64_t durationUs() const { return durationUs_; }
    // Where the channel's first picture sits on the recording's clock: 0 but for the rear file of
    // a pair, which is placed by the files' start times. Before it, the channel shows nothing.
    std::int64_t channelStartUs(int channel) const;

    void play();
    void pause();
    bool paused() const { return clock_.paused(); }
    // Lands on the picture at the time, not only on the key frame before it.
    void seek(std::int64_t us);
    // A rate that is no number is refused: the clock keeps its rate.
    void setRate(double rate);
    double rate() const { return clock_.rate(); }
    std::int64_t positionUs() const;

    // Per stream: the size pictures are made at, brightness and mirror.
    void setOutputSize(int channel, QSize size);
    void setBrightness(int channel, int value);
    void setMirror(int channel, bool on);

    // Takes the pictures that are due; an entry is set for each stream with a new picture. A
    // picture made before a change of size, brightness or mirror is made again here, so a
    // change shows on the very next picture.
    std::array<std::optional<QImage>, kMaxVideoStreams> present();
    // The picture now shown, at the stream's full size with brightness and mirror.
    std::optional<QImage> capture(int channel) const;
    // The picture now shown, made again with the current size, brightness and mirror.
    std::optional<QImage> redraw(int channel) const;

    // Sound for the output; nothing when none is decoded yet.
    std::optional<AudioChunk> takeSound();
    // All the sound up to the end of the file was decoded and taken.
    bool soundEnded() const;

    // Pictures whose time has come (due), and of those the ones shown and the ones not shown:
    // late at the decoder, late at presentation, skipped by a decoder that fell behind, or not
    // decoded yet. due = shown + dropped. Counted since the file was opened, on the window's
    // thread (with present() and seek()).
    struct StreamStats {
        std::int64_t due = 0;
        std::int64_t shown = 0;
        std::int64_t dropped = 0;
        // The longest stretch of media time between two pictures shown one after the other.
        std::int64_t longestGapUs = 0;
        // Pictures never decoded because the stream, far behind, read on to its next key frame
        // (counted when passed over, so some may not be due yet).
        std::int64_t skippedAhead = 0;
    };
    struct Stats {
        std::int64_t shown = 0; // all streams
        std::int64_t dropped = 0;
        std::int64_t due = 0;
        std::array<StreamStats, kMaxVideoStreams> streams{};
    };
    Stats stats() const;

private:
    struct Output {
        std::atomic<int> width{0};
        std::atomic<int> height{0};
        std::atomic<int> brightness{0};
        std::atomic<bool> mirror{false};
    };
    struct VideoStream;
    struct AudioStream;
    struct Source;

    PlaybackEngine() = default;
    Source& addSource(FormatPtr format);
    void openVideoStream(Source& source, int index, const EngineOptions& options);
    void openAudioStream(Source& source, int index);
    void openSound(Source& source);
    void openRear(const RecordingFiles& files, const EngineOptions& options,
                  EngineOpening& opening);
    void start();
    void stop();
    void demuxLoop(Source& source);
    void handleSeek(Source& source);
    bool queuesFull(const Source& source) const;
    bool seekPending() const;
    void videoLoop(VideoStream& stream);
    // What a stream's decoder leaves out now; the rear looks at the front's lag too.
    DropLevel dropLevelOf(const VideoStream& stream, std::int64_t lagUs, const AVPacket* packet);
    static void publishLag(VideoStream& stream, std::int64_t lagUs);
    void audioLoop();
    std::int64_t toUs(std::int64_t pts, AVRational timeBase) const;
    // The size and settings pictures of the channel are to be made with now.
    QSize outputSize(int channel, const AVFrame& frame) const;
    PictureSettings outputSettings(int channel) const;
    static QImage render(const AVFrame& frame, QSize size, PictureSettings settings, SwsPtr& sws);
    // The picture now shown, made again at full size or at the window's size.
    std::optional<QImage> renderShown(int channel, bool fullSize) const;

    // The front file first; a pair's rear file after it.
    std::vector<std::unique_ptr<Source>> sources_;
    int videoCount_ = 0;
    std::int64_t durationUs_ = 0;
    std::int64_t originUs_ = 0; // the first picture's time in the file: position 0
    std::array<std::unique_ptr<VideoStream>, kMaxVideoStreams> video_;
    std::unique_ptr<AudioStream> audio_;
    std::array<Output, kMaxVideoStreams> outputs_;
    PlaybackClock clock_;

    std::atomic<bool> aborted_{false};
    std::atomic<std::int64_t> seekTargetUs_{0};

    // Window-side state.
    std::array<bool, kMaxVideoStreams> firstFramePending_{true, true};
    std::array<std::optional<VideoFrame>, kMaxVideoStreams> shownFrames_;
    std::array<SwsPtr, kMaxVideoStreams> presentScalers_;
    // Window-side counts: pictures due before the current stretch of play (closed by a seek),
    // where the current stretch starts, and pictures shown.
    struct Counts {
        std::int64_t dueBefore = 0;
        std::int64_t fromUs = 0;
        std::int64_t shown = 0;
        std::optional<std::int64_t> lastShownUs; // in this stretch
        std::int64_t longestGapUs = 0;
    };
    std::array<Counts, kMaxVideoStreams> counts_{};
    std::int64_t dueInStretch(int channel, std::int64_t nowUs) const;
};

} // namespace kivo::player
