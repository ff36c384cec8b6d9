// Plays a recording in two video windows with the engine alone, no main window; --rear plays a
// front file and the rear camera's own file as one recording.
// Keys: Space pause/play, Left/Right 5 s back/forward, Home start, Up/Down rate,
// +/- brightness, 1/2 mirror camera 1/2, Esc quits.
#include "player/media_time.h"
#include "player/player_host.h"
#include "player/video_view.h"
#include "tools/samplegen/picture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace kivo::player;

namespace {

constexpr int kStepMs = 5000;
constexpr int kBrightnessStep = 30;
constexpr float kRates[] = {0.5f, 1.0f, 1.5f, 2.0f};

class PlayerWindow : public QWidget {
public:
    PlayerWindow() {
        auto* videos = new QHBoxLayout;
        front_ = new CTesVideoView("Video window 1");
        rear_ = new CTesVideoView("Video window 2");
        front_->setMinimumSize(480, 270);
        rear_->setMinimumSize(320, 180);
        videos->addWidget(front_, 3);
        videos->addWidget(rear_, 2);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(videos);
        status_ = new QLabel;
        layout->addWidget(status_);
        host_.initialise(front_, rear_);
        host_.setParseModeFlag(0);
        auto* refresh = new QTimer(this);
        connect(refresh, &QTimer::timeout, this, [this] { showStatus(); });
        refresh->start(200);
        setWindowTitle("kivoplayer");
    }

    // rear: the rear camera's own file, or empty.
    bool open(const QString& path, const QString& rear, std::int64_t rearLateMs) {
        const bool opened = rear.isEmpty()
                                ? host_.open(path.toStdString())
                                : host_.open(path.toStdString(), rear.toStdString(), rearLateMs);
        if (!opened) {
            return false;
        }
        rear_->setVisible(host_.videoStreamCount() > 1);
        return true;
    }
    PlayerHost& host() { return host_; }

    // Follows, after every presentation, how many pictures apart the two windows are by the
    // generator's frame code: the largest difference seen, once the rear has started.
    void measureSync() {
        connect(host_.player(), &ChannelPlayer::framePresented, this, [this] {
            if (!syncCheckQueued_) {
                syncCheckQueued_ = true; // once both windows of this presentation are shown
                QTimer::singleShot(0, this, [this] { checkSync(); });
            }
        });
    }
    int largestSyncDifference() const { return largestSyncDifference_; }
    int syncChecks() const { return syncChecks_; }
    int syncChecksApart() const { return syncChecksApart_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ChannelPlayer* p = host_.player();
        if (p == nullptr) {
            return;
        }
        const std::int64_t ms = p->position() / kHnsPerMs;
        switch (event->key()) {
        case Qt::Key_Space:
            if (p->state() == Running) {
                p->pause();
            } else {
                p->play();
            }
            break;
        case Qt::Key_Left:
            host_.seekMs(std::max<std::int64_t>(0, ms - kStepMs));
            break;
        case Qt::Key_Right:
            host_.seekMs(std::min(host_.durationMs(), ms + kStepMs));
            break;
        case Qt::Key_Home:
            host_.seekMs(0);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            rateIndex_ = std::clamp(rateIndex_ + (event->key() == Qt::Key_Up ? 1 : -1), 0, 3);
            host_.setRateAndResume(kRates[rateIndex_]);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            brightness_ = std::clamp(
                brightness_ + (event->key() == Qt::Key_Plus ? kBrightnessStep : -kBrightnessStep),
                -150, 150);
            for (int ch = 1; ch <= 2; ++ch) {
                host_.setBrightness(ch, brightness_);
            }
            break;
        case Qt::Key_1:
        case Qt::Key_2: {
            const int ch = event->key() == Qt::Key_1 ? 1 : 2;
            mirror_[ch - 1] = !mirror_[ch - 1];
            if (DecoderParams* d = p->decoderOfChannel(ch)) {
                d->PutDecoderParam(kParamMirrorOn, 1);
                d->PutDecoderParam(kParamMirror, mirror_[ch - 1] ? 1 : 0);
            }
            break;
        }
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
        showStatus();
    }

private:
    void checkSync() {
        syncCheckQueued_ = false;
        ChannelPlayer* p = host_.player();
        if (p == nullptr || host_.videoStreamCount() < 2 || p->position() < p->channelStart(1)) {
            return;
        }
        const QImage& front = front_->currentFrame();
        const QImage& rear = rear_->currentFrame();
        if (front.isNull() || rear.isNull()) {
            return;
        }
        const int difference = std::abs(frameCodeOf(front) - frameCodeOf(rear));
        ++syncChecks_;
        syncChecksApart_ += difference != 0 ? 1 : 0;
        largestSyncDifference_ = std::max(largestSyncDifference_, difference);
    }

    // The frame code along the bottom edge, read at any picture size: its squares fill the left
    // half of the width and reach the bottom row, however the window stretches them.
    static int frameCodeOf(const QImage& image) {
        using kivo::samplegen::kFrameCodeBits;
        const double square = static_cast<double>(image.width()) / (2 * kFrameCodeBits);
        const int y = std::max(0, image.height() - 2);
        int code = 0;
        for (int bit = 0; bit < kFrameCodeBits; ++bit) {
            const int x = static_cast<int>((bit + 0.5) * square);
            if (qGray(image.pixel(x, y)) > 128) {
                code |= 1 << bit;
            }
        }
        return code;
    }

    void showStatus() {
        ChannelPlayer* p = host_.player();
        if (p == nullptr) {
            return;
        }
        const auto s = p->stats();
        status_->setText(
            QString("%1 / %2 s   rate %3   brightness %4   shown %5   dropped %6")
                .arg(static_cast<double>(p->position()) / static_cast<double>(kHnsPerSecond), 0,
                     'f', 2)
                .arg(static_cast<double>(p->duration()) / static_cast<double>(kHnsPerSecond), 0,
                     'f', 2)
                .arg(p->rate())
                .arg(brightness_)
                .arg(s.shown)
                .arg(s.dropped));
    }

    PlayerHost host_;
    CTesVideoView* front_;
    CTesVideoView* rear_;
    QLabel* status_;
    int rateIndex_ = 1;
    int brightness_ = 0;
    bool mirror_[2] = {false, false};
    bool syncCheckQueued_ = false;
    int largestSyncDifference_ = 0;
    int syncChecks_ = 0;
    int syncChecksApart_ = 0; // checks where the two windows showed different pictures
};

// One line: per stream "due D shown S dropped X gap G ms skipped K" (the longest gap between two
// shown pictures, pictures passed over to reach a key frame), for two streams the largest
// difference between them in pictures and how often they differed, then sound underruns, CPU,
// position and peak resident memory.
void printStats(const ChannelPlayer& player, const PlayerWindow* sync, double cpu) {
    const auto s = player.stats();
    for (int ch = 0; ch < player.videoStreamCount() && ch < kMaxVideoStreams; ++ch) {
        const auto& st = s.streams[static_cast<std::size_t>(ch)];
        std::printf("%s due %lld shown %lld dropped %lld gap %lld ms skipped %lld ",
                    ch == 0 ? "front" : "rear", static_cast<long long>(st.due),
                    static_cast<long long>(st.shown), static_cast<long long>(st.dropped),
                    static_cast<long long>(st.longestGapUs / kUsPerMs),
                    static_cast<long long>(st.skippedAhead));
    }
    if (sync != nullptr) {
        std::printf("sync %d pictures (%d of %d checks apart) ", sync->largestSyncDifference(),
                    sync->syncChecksApart(), sync->syncChecks());
    }
    std::printf("underruns %d ", player.soundUnderruns());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("cpu %.2f s position %.3f s peak %ld MB\n", cpu,
                static_cast<double>(player.position()) / static_cast<double>(kHnsPerSecond),
                usage.ru_maxrss / 1024);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays a recording's front and rear pictures.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "the recording");
    QCommandLineOption rate("rate", "playback rate 0.5 .. 2.0", "rate", "1.0");
    QCommandLineOption seek("seek", "start at this second", "seconds", "0");
    QCommandLineOption quitAfter("quit-after", "quit after this many ms", "ms");
    QCommandLineOption screenshot("screenshot", "save the window to this PNG before quitting",
                                  "png");
    QCommandLineOption paused("paused", "do not start playing");
    QCommandLineOption stats("stats",
                             "print pictures due, shown and dropped per stream, sound underruns, "
                             "CPU time and peak memory at exit");
    QCommandLineOption software("software-decoding", "decode without a hardware device");
    QCommandLineOption nullSound("null-sound",
                                 "play the sound to a null output that takes it at the pace of a "
                                 "device (counts underruns on a machine without sound)");
    QCommandLineOption size("window", "window size", "WxH", "900x330");
    QCommandLineOption rear("rear", "the rear camera's own file: play FILE and it as one recording",
                            "file");
    QCommandLineOption rearLate(
        "rear-late", "how much later the rear file started, when the files do not say", "ms", "0");
    parser.addOptions({rate, seek, quitAfter, screenshot, paused, stats, size, software, rear,
                       rearLate, nullSound});
    parser.process(app);
    ChannelPlayer::setHardwareDecoding(!parser.isSet(software));
    setNullSoundOutput(parser.isSet(nullSound));
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    PlayerWindow window;
    const QStringList wh = parser.value(size).split('x');
    window.resize(wh.value(0).toInt(), wh.value(1).toInt());
    window.show();
    if (!window.open(parser.positionalArguments().front(), parser.value(rear),
                     parser.value(rearLate).toLongLong())) {
        std::fprintf(stderr, "kivoplayer: cannot play %s\n",
                     qPrintable(parser.positionalArguments().front()));
        return 1;
    }
    PlayerHost& host = window.host();
    if (parser.isSet(stats)) {
        window.measureSync();
    }
    host.player()->setRate(parser.value(rate).toFloat());
    if (parser.value(seek).toDouble() > 0) {
        host.seekMs(static_cast<std::int64_t>(parser.value(seek).toDouble() * 1000));
    }
    if (!parser.isSet(paused)) {
        host.player()->play();
    }
    const double cpuAtStart = cpuSeconds();
    if (parser.isSet(quitAfter)) {
        QTimer::singleShot(parser.value(quitAfter).toInt(), &app, [&] {
            if (parser.isSet(screenshot)) {
                window.grab().save(parser.value(screenshot));
            }
            if (parser.isSet(stats)) {
                printStats(*host.player(), host.videoStreamCount() > 1 ? &window : nullptr,
                           cpuSeconds() - cpuAtStart);
            }
            app.quit();
        });
    }
    return app.exec();
}
