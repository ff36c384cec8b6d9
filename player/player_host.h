#pragma once

#include "player/channel_player.h"

#include <QImage>
#include <memory>
#include <optional>
#include <string>

namespace kivo::player {

// One of the viewer's two players (the main one and the full-screen one): two windows for life,
// and a player that is replaced by every open.
class PlayerHost {
public:
    void initialise(VideoSink* first, VideoSink* second);
    // Replaces the player by one for the file; false when the file cannot be played.
    bool open(const std::string& path);
    // The same for a pair: the front and the rear camera in files of their own, played as one
    // recording with two picture streams. rearLateByNameMs: how much later the rear started
    // than the front by their names, used where the files carry no creation time. A rear
    // that cannot be played leaves the front to play alone.
    bool open(const std::string& frontPath, const std::string& rearPath,
              std::int64_t rearLateByNameMs);
    // Either of the above, as the files say: a pair when there is a rear file.
    bool open(const RecordingFiles& files);
    void close();

    ChannelPlayer* player() { return player_.get(); }
    // The player's state, or nothing when there is no player.
    std::optional<PlayerState> state() const;
    int videoStreamCount() const;
    std::int64_t durationMs();
    void setRateAndResume(float rate);
    void seekMs(std::int64_t ms);
    void setBrightness(int channel, int value);
    // Channel 0 or 1. No player: true with the image left empty. No such stream or no picture
    // shown yet: false.
    bool captureFrame(int channel, QImage& image) const;

    void setParseModeFlag(std::uint8_t flag) { parseMode_ = flag; }
    std::uint8_t parseModeFlag() const { return parseMode_; }

private:
    void clearWindows();

    VideoSink* first_ = nullptr;
    VideoSink* second_ = nullptr;
    std::unique_ptr<ChannelPlayer> player_;
    std::uint8_t parseMode_ = 1;
};

} // namespace kivo::player
