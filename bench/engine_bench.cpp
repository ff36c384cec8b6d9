// Times the engine's open to first picture, seeks to an exact picture, and reading every
// drive-data record. Usage: engine_bench RECORDING [--seeks N]
#include "player/parse_filter.h"
#include "player/player_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace kivo::player;

namespace {

class NullSink : public VideoSink {
public:
    void showFrame(const QImage&) override {}
    void clearFrame() override {}
    QSize frameSize() const override { return {800, 450}; }
};

// Milliseconds until the player shows a picture on every stream.
double waitForPictures(ChannelPlayer& player, QElapsedTimer& timer) {
    QEventLoop loop;
    int pending = player.videoStreamCount();
    const auto connection =
        QObject::connect(&player, &ChannelPlayer::framePresented, &loop, [&](int) {
            if (--pending == 0) {
                loop.quit();
            }
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    qputenv("KIVO_NO_SOUND", "1");
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: engine_bench RECORDING [--seeks N]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int seeks = argc > 3 ? std::atoi(argv[3]) : 20;
    NullSink front, rear;

    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        PlayerHost host;
        host.initialise(&front, &rear);
        QElapsedTimer timer;
        timer.start();
        if (!host.open(path)) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        opens.push_back(waitForPictures(*host.player(), timer));
    }
    std::printf("open to first picture: median %.1f ms\n", median(opens));

    PlayerHost host;
    host.initialise(&front, &rear);
    host.open(path);
    QElapsedTimer first;
    first.start();
    waitForPictures(*host.player(), first);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> at(0, host.durationMs() - 1000);
    std::vector<double> seekTimes;
    std::printf("seek targets ms:");
    for (int i = 0; i < seeks; ++i) {
        const std::int64_t ms = at(random);
        std::printf(" %lld", static_cast<long long>(ms));
        QElapsedTimer timer;
        timer.start();
        host.seekMs(ms);
        seekTimes.push_back(waitForPictures(*host.player(), timer));
    }
    std::printf("\nseek to the exact picture: median %.1f ms, worst %.1f ms over %d seeks\n",
                median(seekTimes), *std::max_element(seekTimes.begin(), seekTimes.end()), seeks);

    QElapsedTimer timer;
    timer.start();
    auto control = ParseFilterControl::open(path);
    std::uint8_t buffer[kSampleBufferBytes];
    std::int32_t length = kSampleBufferBytes;
    std::uint32_t time = 0;
    int records = 0;
    while (control && control->ReadNextSample(buffer, &length, &time) == S_OK) {
        ++records;
        length = kSampleBufferBytes;
    }
    std::printf("drive data: %d records in %.1f ms\n", records,
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    return 0;
}
