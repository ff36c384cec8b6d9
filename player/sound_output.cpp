#include "player/sound_output.h"

#include "player/sound_queue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QObject>

namespace kivo::player {
namespace {

constexpr qint64 kFrameBytes = kOutputChannels * kOutputBytesPerSample;

bool g_nullSound = false;

QAudioFormat soundFormat() {
    QAudioFormat format;
    format.setSampleRate(kOutputSampleRate);
    format.setChannelCount(kOutputChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qint64 bytesForUs(std::int64_t us) {
    return us * kOutputSampleRate / 1'000'000 * kFrameBytes;
}

class DeviceSoundOutput : public SoundOutput {
public:
    explicit DeviceSoundOutput(const QAudioDevice& device)
        : sink_(std::make_unique<QAudioSink>(device, soundFormat())) {
        // Qt reports a sink that used up its buffer as idle with an underrun.
        QObject::connect(
            sink_.get(), &QAudioSink::stateChanged, sink_.get(), [this](QAudio::State state) {
                if (state == QAudio::IdleState && sink_->error() == QAudio::UnderrunError) {
                    ++timesRunDry_;
                }
            });
        io_ = sink_->start();
        sink_->suspend();
    }

    void restart() override {
        const bool suspended = sink_->state() == QAudio::SuspendedState;
        sink_->reset();
        io_ = sink_->start();
        if (suspended) {
            sink_->suspend();
        }
    }
    void suspend() override { sink_->suspend(); }
    void resume() override { sink_->resume(); }
    void setVolume(double volume) override { sink_->setVolume(volume); }
    qint64 bytesFree() override { return io_ != nullptr ? sink_->bytesFree() : 0; }
    qint64 write(const char* data, qint64 bytes) override {
        return io_ != nullptr ? io_->write(data, bytes) : 0;
    }
    int timesRunDry() override { return timesRunDry_; }

private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
    int timesRunDry_ = 0;
};

} // namespace

std::unique_ptr<SoundOutput> openDeviceSoundOutput(double volume) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(soundFormat())) {
        return nullptr;
    }
    auto output = std::make_unique<DeviceSoundOutput>(device);
    output->setVolume(volume);
    return output;
}

PacedSoundOutput::PacedSoundOutput(Clock clock, std::int64_t bufferUs)
    : clock_(std::move(clock)), capacityBytes_(bytesForUs(bufferUs)), lastUs_(clock_()) {}

std::int64_t PacedSoundOutput::steadyClockUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PacedSoundOutput::play() {
    const std::int64_t now = clock_();
    if (playing_) {
        owedBytes_ +=
            static_cast<double>(bytesForUs(1'000'000)) * static_cast<double>(now - lastUs_) / 1e6;
        const auto frames = static_cast<qint64>(owedBytes_) / kFrameBytes;
        const qint64 played = std::min(frames * kFrameBytes, bufferedBytes_);
        owedBytes_ -= static_cast<double>(frames * kFrameBytes);
        bufferedBytes_ -= played;
        if (bufferedBytes_ == 0) {
            if (!dry_ && frames * kFrameBytes > played) {
                ++timesRunDry_; // the device wanted more than it had
                dry_ = true;
            }
            owedBytes_ = 0; // an empty device waits; it does not owe the time
        }
    }
    lastUs_ = now;
}

void PacedSoundOutput::restart() {
    play();
    bufferedBytes_ = 0;
    owedBytes_ = 0;
    dry_ = true;
}

void PacedSoundOutput::suspend() {
    play();
    playing_ = false;
}

void PacedSoundOutput::resume() {
    play();
    playing_ = true;
}

qint64 PacedSoundOutput::bytesFree() {
    play();
    return capacityBytes_ - bufferedBytes_;
}

qint64 PacedSoundOutput::write(const char* /*data*/, qint64 bytes) {
    play();
    const qint64 taken =
        std::min(bytes, capacityBytes_ - bufferedBytes_) / kFrameBytes * kFrameBytes;
    if (taken > 0) {
        bufferedBytes_ += taken;
        dry_ = false;
    }
    return taken;
}

int PacedSoundOutput::timesRunDry() {
    play();
    return timesRunDry_;
}

void setNullSoundOutput(bool on) {
    g_nullSound = on;
}

bool nullSoundOutput() {
    return g_nullSound;
}

} // namespace kivo::player
