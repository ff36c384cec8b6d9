#include "player/player_host.h"

#include "player/media_time.h"

namespace kivo::player {

void PlayerHost::initialise(VideoSink* first, VideoSink* second) {
    first_ = first;
    second_ = second;
    player_ = std::make_unique<ChannelPlayer>(first_, second_, parseMode_);
}

bool PlayerHost::open(const std::string& path) {
    return open(RecordingFiles{path, {}, 0});
}

bool PlayerHost::open(const std::string& frontPath, const std::string& rearPath,
                      std::int64_t rearLateByNameMs) {
    return open(RecordingFiles{frontPath, rearPath, rearLateByNameMs * kUsPerMs});
}

bool PlayerHost::open(const RecordingFiles& files) {
    if (first_ == nullptr || files.front.empty()) {
        return false;
    }
    if (player_) {
        (void)player_->stop(); // a player that never started answers "wrong state"
        if (player_->hasGraph()) {
            player_->seek(0);
        }
        player_.reset();
    }
    // The old pictures go with the old player; the windows are black until new ones come.
    clearWindows();
    player_ = std::make_unique<ChannelPlayer>(first_, second_, parseMode_);
    if (!player_->openRecording(files)) {
        player_.reset();
        return false;
    }
    return true;
}

void PlayerHost::close() {
    player_.reset();
    clearWindows();
}

void PlayerHost::clearWindows() {
    for (VideoSink* sink : {first_, second_}) {
        if (sink != nullptr) {
            sink->clearFrame();
        }
    }
}

std::optional<PlayerState> PlayerHost::state() const {
    if (!player_) {
        return std::nullopt;
    }
    return player_->state();
}

int PlayerHost::videoStreamCount() const {
    return player_ ? player_->videoStreamCount() : 0;
}

std::int64_t PlayerHost::durationMs() {
    return player_ ? player_->duration() / kHnsPerMs : 0;
}

void PlayerHost::setRateAndResume(float rate) {
    if (!player_) {
        return;
    }
    const PlayerState before = player_->state();
    player_->pause();
    player_->setRate(rate);
    if (before == Running) {
        player_->play();
    } else if (before == Stopped) {
        (void)player_->stop(); // the pause must not turn a stopped player into a paused one
    }
}

void PlayerHost::seekMs(std::int64_t ms) {
    if (player_ && player_->hasGraph()) {
        player_->seek(ms * kHnsPerMs);
    }
}

void PlayerHost::setBrightness(int channel, int value) {
    if (player_) {
        if (DecoderParams* decoder = player_->decoderOfChannel(channel)) {
            decoder->PutDecoderParam(kParamBrightnessOn, 1);
            decoder->PutDecoderParam(kParamBrightness, value);
        }
    }
}

bool PlayerHost::captureFrame(int channel, QImage& image) const {
    if (!player_) {
        image = QImage();
        return true;
    }
    if (channel < 0 || channel >= player_->videoStreamCount()) {
        return false;
    }
    auto picture = player_->currentImage(channel);
    if (!picture) {
        return false;
    }
    image = std::move(*picture);
    return true;
}

} // namespace kivo::player
