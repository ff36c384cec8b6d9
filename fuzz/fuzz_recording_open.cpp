// A recording opened as the player opens it: the engine's demuxer and decoders, the record
// reader and the length, on whatever bytes a card holds.
#include "fuzz/fuzz_support.h"
#include "player/parse_filter.h"
#include "player/playback_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::player;
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const std::string path = kivo::fuzz::writeScratchFile("recording", data, size);
    if (auto control = ParseFilterControl::open(path)) {
        std::uint8_t buffer[kSampleBufferBytes];
        std::int32_t length = kSampleBufferBytes;
        std::uint32_t timeMs = 0;
        while (control->ReadNextSample(buffer, &length, &timeMs) == S_OK) {
            length = kSampleBufferBytes;
        }
    }
    (void)probeDurationMs(path);
    if (auto engine = PlaybackEngine::open(path, true).engine) {
        engine->play();
        (void)engine->present();
        (void)engine->takeSound();
    }
    return 0;
}
