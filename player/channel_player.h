#pragma once

#include "player/hresult.h"
#include "player/parse_filter.h"
#include "player/playback_engine.h"
#include "player/sound_output.h"
#include "player/video_sink.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace kivo::player {

enum PlayerState : int {
    Running = 0,
    Paused = 1,
    Stopped = 2,
    Empty = 3,
};

// Requested rates are held within this range; 1.0 itself is always exact.
inline constexpr float kMinRate = 0.5f;
inline constexpr float kMaxRate = 2.0f;

// Parameter numbers of a stream's decoder.
inline constexpr std::int32_t kParamBrightnessOn = 205;
inline constexpr std::int32_t kParamBrightness = 202;
inline constexpr std::int32_t kParamMirrorOn = 1101;
inline constexpr std::int32_t kParamMirror = 1113;

class ChannelPlayer;

// The decoder settings of one stream, set by number.
class DecoderParams {
public:
    DecoderParams(ChannelPlayer& player, int channel) : player_(player), channel_(channel) {}
    HRESULT PutDecoderParam(std::int32_t parameter, std::int32_t value);

private:
    ChannelPlayer& player_;
    int channel_;
};

// One opened recording in two windows: open, play, pause, stop, seek, rate, brightness,
// mirror, capture, and the drive-data records.
class ChannelPlayer : public QObject {
    Q_OBJECT
public:
    ChannelPlayer(VideoSink* first, VideoSink* second, std::uint8_t parseMode);
    ~ChannelPlayer() override;

    // Builds the player for a file; false when it is no playable recording.
    bool openFile(const std::string& path);
    // The same for a recording in one file or in a pair of files. A pair whose rear file cannot
    // be played plays its front alone (one picture stream, the rear window black).
    bool openRecording(const RecordingFiles& files);
    const RecordingFiles& files() const { return files_; }
    // Why a pair's rear file plays no picture; empty when it plays or there is none.
    const std::string& rearError() const { return rearError_; }
    // Where channel 0 or 1 starts on the recording's clock, in 100-ns units: 0 but for the rear
    // file of a pair.
    std::int64_t channelStart(int channel) const;
    bool hasGraph() const { return engine_ != nullptr; }
    PlayerState state() const { return state_; }
    // The picture streams of the file; with other than one or two nothing is built.
    int videoStreamCount() const { return videoStreamCount_; }

    HRESULT play();
    void pause();
    HRESULT stop();
    // Positions and durations in 100-ns units.
    void seek(std::int64_t position);
    std::int64_t position() const;
    std::int64_t duration();
    // The rate to play at; applied, within 0.5..2.0, by the next play. A rate that is no number
    // is refused.
    void setRate(float rate);
    float rate() const { return rate_; }

    void setMirror(int channel, bool on);
    void setBrightness(int channel, int value);
    // Channel 1 or 2; null when the recording has no such stream.
    DecoderParams* decoderOfChannel(int channel);
    ParseFilterControl* parseFilter() const { return parseFilter_.get(); }
    void repaint();

    // The picture now shown on channel 0 or 1 at full size; nothing when none is shown.
    std::optional<QImage> currentImage(int channel) const;
    PlaybackEngine::Stats stats() const;
    // Times the sound output ran out of sound while sound was to be heard and more was to come.
    int soundUnderruns() const;

    // The volume of the program's sound, 0..1, for every player.
    static void setOutputVolume(double volume);
    // Whether players opened from now on decode on a hardware device where there is one (on by
    // default; software decoding whenever the device fails).
    static void setHardwareDecoding(bool on);
    static bool hardwareDecoding();

signals:
    void framePresented(int channel);

private:
    void tick();
    void feedSound();
    void resetSound();
    void countUnderruns(bool audible);
    void applyOutputSizes();

    std::array<VideoSink*, kMaxVideoStreams> sinks_{};
    std::uint8_t parseMode_;
    RecordingFiles files_;
    std::string rearError_;
    std::unique_ptr<PlaybackEngine> engine_;
    std::unique_ptr<ParseFilterControl> parseFilter_;
    std::array<std::unique_ptr<DecoderParams>, kMaxVideoStreams> decoders_;
    PlayerState state_ = Empty;
    float rate_ = 1.0f;
    int videoStreamCount_ = 0;
    std::int64_t durationHnsCache_ = 0;
    QTimer presenter_;
    std::unique_ptr<SoundOutput> sound_;
    int soundRunDry_ = 0; // the output's count when last looked at
    int soundUnderruns_ = 0;
    std::optional<AudioChunk> pendingSound_;
    qsizetype pendingOffset_ = 0;
};

} // namespace kivo::player
