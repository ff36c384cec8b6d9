#include "player/channel_player.h"

#include "player/media_time.h"

#include <cmath>
#include <set>

namespace kivo::player {
namespace {

// How often the window looks for due pictures: well under a frame at 60 per second.
constexpr int kPresentIntervalMs = 4;
// Paused, only a seek's picture can arrive: a slower look saves the machine's time.
constexpr int kPausedPresentIntervalMs = 20;
// Sound this late is dropped, sound this early waits: keeps the sound on the picture's clock.
constexpr std::int64_t kSoundLateUs = 100'000;
constexpr std::int64_t kSoundEarlyUs = 300'000;

double g_volume = 1.0;
bool g_hardwareDecoding = true;
std::set<ChannelPlayer*>& livePlayers() {
    static std::set<ChannelPlayer*> players;
    return players;
}

// The output for a player's sound: the null one when asked for, else the machine's device; none
// when the machine has no device or KIVO_NO_SOUND is set, and the player plays without sound.
std::unique_ptr<SoundOutput> openSoundOutput() {
    if (nullSoundOutput()) {
        return std::make_unique<PacedSoundOutput>();
    }
    if (qEnvironmentVariableIsSet("KIVO_NO_SOUND")) {
        return nullptr;
    }
    return openDeviceSoundOutput(g_volume);
}

} // namespace

HRESULT DecoderParams::PutDecoderParam(std::int32_t parameter, std::int32_t value) {
    switch (parameter) {
    case kParamBrightness:
        player_.setBrightness(channel_, value);
        return S_OK;
    case kParamMirror:
        player_.setMirror(channel_, value != 0);
        return S_OK;
    case kParamBrightnessOn:
    case kParamMirrorOn:
        return S_OK; // the settings are always on here
    default:
        return E_FAIL;
    }
}

ChannelPlayer::ChannelPlayer(VideoSink* first, VideoSink* second, std::uint8_t parseMode)
    : sinks_{first, second}, parseMode_(parseMode) {
    presenter_.setTimerType(Qt::PreciseTimer);
    presenter_.setInterval(kPresentIntervalMs);
    connect(&presenter_, &QTimer::timeout, this, &ChannelPlayer::tick);
    livePlayers().insert(this);
}

ChannelPlayer::~ChannelPlayer() {
    livePlayers().erase(this);
    presenter_.stop();
    sound_.reset();
    engine_.reset();
}

bool ChannelPlayer::openFile(const std::string& path) {
    return openRecording(RecordingFiles{path, {}, 0});
}

bool ChannelPlayer::openRecording(const RecordingFiles& files) {
    presenter_.stop();
    sound_.reset();
    engine_.reset();
    parseFilter_.reset();
    state_ = Empty;
    videoStreamCount_ = 0;
    std::unique_ptr<SoundOutput> sound = openSoundOutput();
    EngineOptions options;
    options.withSound = sound != nullptr;
    options.hardwareDecoding = g_hardwareDecoding;
    files_ = files;
    EngineOpening opening = PlaybackEngine::open(files, options);
    if (!opening.readable) {
        return false;
    }
    videoStreamCount_ = opening.videoStreams;
    rearError_ = opening.rearError;
    parseFilter_ = ParseFilterControl::open(files.front);
    if (parseFilter_) {
        parseFilter_->SetParseMode(parseMode_);
    }
    engine_ = std::move(opening.engine);
    if (!engine_) {
        return true; // a file without one or two picture streams: nothing is built
    }
    for (int ch = 0; ch < kMaxVideoStreams; ++ch) {
        decoders_[static_cast<std::size_t>(ch)] =
            ch < engine_->videoStreamCount() ? std::make_unique<DecoderParams>(*this, ch + 1)
                                             : nullptr;
    }
    if (engine_->hasSound()) {
        sound_ = std::move(sound);
        sound_->suspend();
        soundRunDry_ = sound_->timesRunDry();
    }
    applyOutputSizes();
    durationHnsCache_ = 0;
    state_ = Stopped;
    presenter_.start(kPausedPresentIntervalMs);
    (void)duration(); // cached once per player
    return true;
}

HRESULT ChannelPlayer::play() {
    if (!engine_ || (state_ != Paused && state_ != Stopped)) {
        return VFW_E_WRONG_STATE;
    }
    if (position() >= duration()) {
        seek(0); // played to its end: start again
    }
    if (rate_ != 1.0f) {
        rate_ = std::clamp(rate_, kMinRate, kMaxRate);
    }
    engine_->setRate(rate_);
    engine_->play();
    presenter_.setInterval(kPresentIntervalMs);
    if (sound_) {
        sound_->resume();
    }
    state_ = Running;
    return S_OK;
}

void ChannelPlayer::pause() {
    if (!engine_) {
        return;
    }
    engine_->pause();
    presenter_.setInterval(kPausedPresentIntervalMs);
    if (sound_) {
        sound_->suspend();
    }
    state_ = Paused;
}

HRESULT ChannelPlayer::stop() {
    if (state_ != Running && state_ != Paused) {
        return VFW_E_WRONG_STATE;
    }
    pause();
    state_ = Stopped;
    return S_OK;
}

void ChannelPlayer::seek(std::int64_t position) {
    if (!engine_) {
        return;
    }
    engine_->seek(position / kHnsPerUs);
    resetSound();
    for (int ch = 0; ch < engine_->videoStreamCount(); ++ch) {
        VideoSink* sink = sinks_[static_cast<std::size_t>(ch)];
        if (sink != nullptr && position < channelStart(ch)) {
            sink->clearFrame(); // a rear file that starts later has no picture of that time
        }
    }
}

std::int64_t ChannelPlayer::channelStart(int channel) const {
    return engine_ ? engine_->channelStartUs(channel) * kHnsPerUs : 0;
}

std::int64_t ChannelPlayer::position() const {
    return engine_ ? engine_->positionUs() * kHnsPerUs : 0;
}

std::int64_t ChannelPlayer::duration() {
    if (durationHnsCache_ == 0 && engine_) {
        durationHnsCache_ = engine_->durationUs() * kHnsPerUs;
    }
    return durationHnsCache_;
}

void ChannelPlayer::setRate(float rate) {
    if (!std::isnan(rate)) {
        rate_ = rate;
    }
}

void ChannelPlayer::setMirror(int channel, bool on) {
    if (engine_ && channel >= 1 && channel <= engine_->videoStreamCount()) {
        engine_->setMirror(channel - 1, on);
        repaint();
    }
}

void ChannelPlayer::setBrightness(int channel, int value) {
    if (engine_ && channel >= 1 && channel <= engine_->videoStreamCount()) {
        engine_->setBrightness(channel - 1, value);
        repaint();
    }
}

DecoderParams* ChannelPlayer::decoderOfChannel(int channel) {
    if (channel < 1 || channel > kMaxVideoStreams) {
        return nullptr;
    }
    return decoders_[static_cast<std::size_t>(channel - 1)].get();
}

void ChannelPlayer::repaint() {
    if (!engine_) {
        return;
    }
    applyOutputSizes();
    for (int ch = 0; ch < engine_->videoStreamCount(); ++ch) {
        VideoSink* sink = sinks_[static_cast<std::size_t>(ch)];
        if (sink == nullptr) {
            continue;
        }
        if (auto image = engine_->redraw(ch)) {
            sink->showFrame(*image);
        }
    }
}

std::optional<QImage> ChannelPlayer::currentImage(int channel) const {
    return engine_ ? engine_->capture(channel) : std::nullopt;
}

PlaybackEngine::Stats ChannelPlayer::stats() const {
    return engine_ ? engine_->stats() : PlaybackEngine::Stats{};
}

int ChannelPlayer::soundUnderruns() const {
    return soundUnderruns_;
}

void ChannelPlayer::setOutputVolume(double volume) {
    g_volume = std::clamp(volume, 0.0, 1.0);
    for (ChannelPlayer* player : livePlayers()) {
        if (player->sound_) {
            player->sound_->setVolume(g_volume);
        }
    }
}

void ChannelPlayer::setHardwareDecoding(bool on) {
    g_hardwareDecoding = on;
}

bool ChannelPlayer::hardwareDecoding() {
    return g_hardwareDecoding;
}

void ChannelPlayer::applyOutputSizes() {
    for (int ch = 0; ch < kMaxVideoStreams; ++ch) {
        if (VideoSink* sink = sinks_[static_cast<std::size_t>(ch)]) {
            engine_->setOutputSize(ch, sink->frameSize());
        }
    }
}

void ChannelPlayer::tick() {
    if (!engine_) {
        return;
    }
    applyOutputSizes();
    const auto shown = engine_->present();
    for (int ch = 0; ch < kMaxVideoStreams; ++ch) {
        const auto& image = shown[static_cast<std::size_t>(ch)];
        VideoSink* sink = sinks_[static_cast<std::size_t>(ch)];
        if (image && sink != nullptr) {
            sink->showFrame(*image);
        }
        if (image) {
            emit framePresented(ch);
        }
    }
    feedSound();
}

void ChannelPlayer::resetSound() {
    pendingSound_.reset();
    pendingOffset_ = 0;
    if (sound_) {
        sound_->restart();
        soundRunDry_ = sound_->timesRunDry();
    }
}

void ChannelPlayer::countUnderruns(bool audible) {
    const int runDry = sound_->timesRunDry();
    // Running dry is an underrun only while the sound is to be heard and more of it is to come.
    if (runDry != soundRunDry_ && audible && !pendingSound_ && !engine_->soundEnded()) {
        soundUnderruns_ += runDry - soundRunDry_;
    }
    soundRunDry_ = runDry;
}

// Sound is heard only at the normal rate, in step with the pictures' clock.
void ChannelPlayer::feedSound() {
    if (!engine_->hasSound()) {
        return;
    }
    const bool audible = sound_ && state_ == Running && engine_->rate() == 1.0;
    if (sound_) {
        countUnderruns(audible);
    }
    if (!audible) {
        if (state_ == Running) {
            while (engine_->takeSound()) {
                // Keeps the decoder moving while nothing is heard.
            }
        }
        return;
    }
    const std::int64_t now = engine_->positionUs();
    while (sound_->bytesFree() > 0) {
        if (!pendingSound_) {
            pendingSound_ = engine_->takeSound();
            pendingOffset_ = 0;
            if (!pendingSound_) {
                return;
            }
        }
        const std::int64_t chunkUs = pcmDurationUs(pendingSound_->pcm.size());
        if (pendingSound_->ptsUs + chunkUs < now - kSoundLateUs) {
            pendingSound_.reset();
            continue;
        }
        if (pendingSound_->ptsUs > now + kSoundEarlyUs) {
            return;
        }
        const qsizetype left = pendingSound_->pcm.size() - pendingOffset_;
        const qint64 written = sound_->write(pendingSound_->pcm.constData() + pendingOffset_,
                                             std::min<qint64>(left, sound_->bytesFree()));
        if (written <= 0) {
            return;
        }
        pendingOffset_ += written;
        if (pendingOffset_ >= pendingSound_->pcm.size()) {
            pendingSound_.reset();
        }
    }
}

} // namespace kivo::player
