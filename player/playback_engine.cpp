#include "player/playback_engine.h"

#include "player/frame_dropping.h"
#include "player/media_file.h"
#include "player/media_time.h"
#include "player/picture_filter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>

namespace kivo::player {
namespace {

// Pictures decoded ahead of the clock per stream: enough to ride out a slow frame ...
constexpr std::size_t kFramesAhead = 4;
// ... within this many bytes, so that a 4K stream queues two or three (a 3840x2160 picture
// holds 12 MB as the decoder made it).
constexpr std::size_t kFrameBytesAhead = 40 * 1024 * 1024;
// The demuxer rests once this much is queued, as ffplay does.
constexpr std::size_t kMaxQueuedBytes = 15 * 1024 * 1024;
constexpr std::size_t kEnoughPackets = 30;
// Decoded sound kept ahead of the output.
constexpr std::int64_t kSoundAheadUs = 500'000;
constexpr auto kIdleWait = std::chrono::milliseconds(10);

std::shared_ptr<AVFrame> share(const AVFrame* frame) {
    FramePtr copy = refFrame(frame);
    return std::shared_ptr<AVFrame>(copy.release(), FrameFreer());
}

} // namespace

// One file the recording is read from, with its own demuxer and thread.
struct PlaybackEngine::Source {
    FormatPtr format;
    std::int64_t originUs = 0; // its first picture, on its own clock
    // Added to its times to put them on the front file's clock: 0 for the front file.
    std::int64_t shiftUs = 0;
    std::vector<std::int64_t> shifts; // the shift in each stream's time base, by stream index
    std::vector<VideoStream*> video;  // the streams it feeds
    AudioStream* audio = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> seekRequested{false};
};

struct PlaybackEngine::VideoStream {
    int channel = 0;
    int index = -1;
    // Its pictures' span on the recording's clock; for a pair's rear, where the rear file lies.
    std::int64_t startUs = 0;
    std::int64_t endUs = 0;
    AVRational timeBase{1, 1};
    std::int64_t frameUs = 33'333;
    CodecPtr codec;
    std::optional<AVHWDeviceType> device;
    PacketQueue packets;
    FrameQueue frames{kFramesAhead, kFrameBytesAhead};
    std::atomic<int> seekSerial{-1};
    // How far the newest decoded picture was behind the clock, and the most since the rear last
    // looked: the rear reads the front's, so that a front that fell behind and caught up
    // between two of the rear's packets still makes the rear give way.
    std::atomic<std::int64_t> lagUs{0};
    std::atomic<std::int64_t> worstLagUs{0};
    std::atomic<std::int64_t> skippedAhead{0}; // pictures passed over to reach a key frame
    std::thread thread;
};

struct PlaybackEngine::AudioStream {
    int index = -1;
    AVRational timeBase{1, 1};
    CodecPtr codec;
    SwrPtr resampler;
    PacketQueue packets;
    SoundQueue chunks{kSoundAheadUs};
    std::atomic<int> seekSerial{-1};
    std::atomic<int> endedSerial{-1}; // the serial whose sound is all decoded
    std::thread thread;
};

EngineOpening PlaybackEngine::open(const std::string& path, bool withSound) {
    EngineOptions options;
    options.withSound = withSound;
    return open(path, options);
}

EngineOpening PlaybackEngine::open(const std::string& path, const EngineOptions& options) {
    return open(RecordingFiles{path, {}, 0}, options);
}

EngineOpening PlaybackEngine::open(const RecordingFiles& files, const EngineOptions& options) {
    EngineOpening opening;
    FormatPtr format = openInput(files.front, &opening.error);
    if (!format) {
        return opening;
    }
    opening.readable = true;
    std::vector<int> video = videoStreamsOf(*format);
    const bool pair = !files.rear.empty();
    if (pair && video.size() > 1) {
        video.resize(1); // the rear file holds the second camera
    }
    opening.videoStreams = static_cast<int>(video.size());
    if (!playableStreamCount(video.size())) {
        return opening;
    }
    std::unique_ptr<PlaybackEngine> engine(new PlaybackEngine());
    Source& front = engine->addSource(std::move(format));
    for (const int index : video) {
        engine->openVideoStream(front, index, options);
    }
    if (engine->videoCount_ == 0) {
        return opening; // no picture stream can be decoded: nothing is built
    }
    if (options.withSound) {
        engine->openSound(front);
    }
    const Timeline timeline = measureTimeline(files.front, *front.format, video);
    front.originUs = timeline.originUs;
    engine->originUs_ = timeline.originUs;
    engine->durationUs_ = timeline.durationUs;
    for (int i = 0; i < engine->videoCount_; ++i) {
        engine->video_[static_cast<std::size_t>(i)]->endUs = timeline.durationUs;
    }
    if (pair) {
        engine->openRear(files, options, opening);
        opening.videoStreams = engine->videoCount_;
    }
    engine->start();
    opening.engine = std::move(engine);
    return opening;
}

PlaybackEngine::Source& PlaybackEngine::addSource(FormatPtr format) {
    auto source = std::make_unique<Source>();
    source->format = std::move(format);
    AVFormatContext* fmt = source->format.get();
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    source->shifts.assign(fmt->nb_streams, 0);
    sources_.push_back(std::move(source));
    return *sources_.back();
}

// The rear file of a pair: its first picture stream becomes channel 1, placed on the front's
// clock by the difference of the files' start times. A rear file that cannot be read or decoded
// leaves the front to play alone with its own sound; the rear window stays black.
void PlaybackEngine::openRear(const RecordingFiles& files, const EngineOptions& options,
                              EngineOpening& opening) {
    FormatPtr format = openInput(files.rear, &opening.rearError);
    if (!format) {
        return;
    }
    const std::vector<int> video = videoStreamsOf(*format);
    if (video.empty()) {
        opening.rearError = "no picture stream";
        return;
    }
    Source& rear = addSource(std::move(format));
    openVideoStream(rear, video.front(), options);
    if (videoCount_ < 2) {
        sources_.pop_back(); // nothing of it is played
        opening.rearError = "the picture stream cannot be decoded";
        return;
    }
    if (options.withSound && !audio_) {
        openSound(rear);
    }
    const Timeline timeline = measureTimeline(files.rear, *rear.format, {video.front()});
    const auto frontMade = creationTimeUs(*sources_.front()->format);
    const auto rearMade = creationTimeUs(*rear.format);
    const std::int64_t lateUs =
        frontMade && rearMade ? *rearMade - *frontMade : files.rearLateByNameUs;
    rear.originUs = timeline.originUs;
    rear.shiftUs = originUs_ + lateUs - timeline.originUs;
    for (unsigned i = 0; i < rear.format->nb_streams; ++i) {
        rear.shifts[i] = av_rescale_q(rear.shiftUs, AVRational{1, AV_TIME_BASE},
                                      rear.format->streams[i]->time_base);
    }
    VideoStream& vs = *video_[1];
    vs.startUs = lateUs;
    vs.endUs = lateUs + timeline.durationUs;
}

void PlaybackEngine::openSound(Source& source) {
    AVFormatContext* fmt = source.format.get();
    for (unsigned i = 0; i < fmt->nb_streams && !audio_; ++i) {
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            openAudioStream(source, static_cast<int>(i));
        }
    }
}

void PlaybackEngine::openVideoStream(Source& source, int index, const EngineOptions& options) {
    AVFormatContext* fmt = source.format.get();
    AVStream* st = fmt->streams[index];
    auto vs = std::make_unique<VideoStream>();
    OpenedDecoder decoder = openDecoder(*st, options.hardwareDecoding, options.openDevice);
    vs->codec = std::move(decoder.codec);
    vs->device = decoder.device;
    if (!vs->codec) {
        return; // a stream that cannot be decoded is left out
    }
    vs->channel = videoCount_;
    source.video.push_back(vs.get());
    vs->index = index;
    vs->timeBase = st->time_base;
    const AVRational rate = av_guess_frame_rate(fmt, st, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        vs->frameUs = av_rescale(kUsPerSecond, rate.den, rate.num);
    }
    st->discard = AVDISCARD_DEFAULT;
    video_[static_cast<std::size_t>(videoCount_++)] = std::move(vs);
}

void PlaybackEngine::openAudioStream(Source& source, int index) {
    AVStream* st = source.format->streams[index];
    auto as = std::make_unique<AudioStream>();
    as->codec = openDecoder(*st, false, nullptr).codec;
    if (!as->codec) {
        return; // the recording plays without sound
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    const int rc =
        swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, kOutputSampleRate, &as->codec->ch_layout,
                            as->codec->sample_fmt, as->codec->sample_rate, 0, nullptr);
    as->resampler.reset(swr);
    if (rc < 0 || swr_init(swr) < 0) {
        return;
    }
    source.audio = as.get();
    as->index = index;
    as->timeBase = st->time_base;
    st->discard = AVDISCARD_DEFAULT;
    audio_ = std::move(as);
}

PlaybackEngine::~PlaybackEngine() {
    stop();
}

void PlaybackEngine::start() {
    for (auto& source : sources_) {
        Source& src = *source;
        src.thread = std::thread([this, &src] { demuxLoop(src); });
    }
    for (int i = 0; i < videoCount_; ++i) {
        VideoStream& vs = *video_[static_cast<std::size_t>(i)];
        vs.thread = std::thread([this, &vs] { videoLoop(vs); });
    }
    if (audio_) {
        audio_->thread = std::thread([this] { audioLoop(); });
    }
}

void PlaybackEngine::stop() {
    aborted_ = true;
    for (auto& source : sources_) {
        source->wake.notify_all();
    }
    for (auto& vs : video_) {
        if (vs) {
            vs->packets.abort();
            vs->frames.abort();
        }
    }
    if (audio_) {
        audio_->packets.abort();
        audio_->chunks.abort();
    }
    for (auto& source : sources_) {
        if (source->thread.joinable()) {
            source->thread.join();
        }
    }
    for (auto& vs : video_) {
        if (vs && vs->thread.joinable()) {
            vs->thread.join();
        }
    }
    if (audio_ && audio_->thread.joinable()) {
        audio_->thread.join();
    }
}

std::int64_t PlaybackEngine::toUs(std::int64_t pts, AVRational timeBase) const {
    return av_rescale_q(pts, timeBase, AVRational{1, AV_TIME_BASE}) - originUs_;
}

// ---- requests from the window ----

void PlaybackEngine::play() {
    clock_.setPaused(false);
}

void PlaybackEngine::pause() {
    clock_.setPaused(true);
}

void PlaybackEngine::seek(std::int64_t us) {
    us = std::clamp<std::int64_t>(us, 0, std::max<std::int64_t>(0, durationUs_));
    const std::int64_t before = clock_.nowUs();
    for (int i = 0; i < videoCount_; ++i) {
        Counts& c = counts_[static_cast<std::size_t>(i)];
        c.dueBefore += dueInStretch(i, before);
        c.fromUs = us;
        c.lastShownUs.reset();
    }
    clock_.set(us);
    seekTargetUs_ = us;
    for (auto& source : sources_) {
        {
            std::lock_guard lock(source->mutex);
            source->seekRequested = true;
        }
        source->wake.notify_all();
    }
    firstFramePending_.fill(true);
    for (int i = 0; i < videoCount_; ++i) {
        if (us < video_[static_cast<std::size_t>(i)]->startUs) {
            shownFrames_[static_cast<std::size_t>(i)].reset(); // nothing of it at that time
        }
    }
    for (auto& vs : video_) {
        if (vs) {
            vs->frames.wake();
        }
    }
}

void PlaybackEngine::setRate(double rate) {
    if (!std::isnan(rate)) {
        clock_.setRate(rate);
    }
}

std::int64_t PlaybackEngine::positionUs() const {
    return std::clamp<std::int64_t>(clock_.nowUs(), 0, durationUs_);
}

void PlaybackEngine::setOutputSize(int channel, QSize size) {
    if (channel >= 0 && channel < kMaxVideoStreams) {
        outputs_[static_cast<std::size_t>(channel)].width = size.width();
        outputs_[static_cast<std::size_t>(channel)].height = size.height();
    }
}

void PlaybackEngine::setBrightness(int channel, int value) {
    if (channel >= 0 && channel < kMaxVideoStreams) {
        outputs_[static_cast<std::size_t>(channel)].brightness = value;
    }
}

void PlaybackEngine::setMirror(int channel, bool on) {
    if (channel >= 0 && channel < kMaxVideoStreams) {
        outputs_[static_cast<std::size_t>(channel)].mirror = on;
    }
}

// ---- demuxing ----

bool PlaybackEngine::queuesFull(const Source& source) const {
    std::size_t bytes = 0;
    bool allEnough = true;
    for (const VideoStream* vs : source.video) {
        bytes += vs->packets.bytes();
        allEnough = allEnough && vs->packets.count() > kEnoughPackets;
    }
    if (source.audio != nullptr) {
        bytes += source.audio->packets.bytes();
        allEnough = allEnough && source.audio->packets.count() > kEnoughPackets;
    }
    return bytes > kMaxQueuedBytes || allEnough;
}

bool PlaybackEngine::seekPending() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const auto& source) { return source->seekRequested.load(); });
}

void PlaybackEngine::handleSeek(Source& source) {
    const std::int64_t target = seekTargetUs_;
    // In the file's own time; a rear file that starts later is read from its start.
    const std::int64_t ts = std::max(target + originUs_ - source.shiftUs, source.originUs);
    if (avformat_seek_file(source.format.get(), -1, INT64_MIN, ts, ts, 0) < 0) {
        av_seek_frame(source.format.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
    }
    for (VideoStream* vs : source.video) {
        vs->packets.flush();
        vs->seekSerial = vs->packets.serial();
        vs->frames.wake();
    }
    if (AudioStream* as = source.audio) {
        as->packets.flush();
        as->seekSerial = as->packets.serial();
        as->chunks.clear();
    }
}

void PlaybackEngine::demuxLoop(Source& source) {
    PacketPtr packet = makePacket();
    bool ended = false;
    while (!aborted_) {
        {
            std::unique_lock lock(source.mutex);
            if (source.seekRequested) {
                handleSeek(source);
                source.seekRequested = false;
                ended = false;
            } else if (ended || queuesFull(source)) {
                source.wake.wait_for(lock, kIdleWait);
                continue;
            }
        }
        const int rc = av_read_frame(source.format.get(), packet.get());
        if (rc < 0) {
            // The end, or a file that breaks off: what was read plays out.
            for (VideoStream* vs : source.video) {
                vs->packets.putEnd();
            }
            if (source.audio != nullptr) {
                source.audio->packets.putEnd();
            }
            ended = true;
            continue;
        }
        PacketPtr queued = makePacket();
        av_packet_move_ref(queued.get(), packet.get());
        // The decoders see every file on the front file's clock. (A stream that turns up after
        // the header is never played: it has no shift.)
        const auto at = static_cast<std::size_t>(queued->stream_index);
        if (const std::int64_t shift = at < source.shifts.size() ? source.shifts[at] : 0;
            shift != 0) {
            queued->pts = queued->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : queued->pts + shift;
            queued->dts = queued->dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : queued->dts + shift;
        }
        bool taken = false;
        for (VideoStream* vs : source.video) {
            if (!taken && queued->stream_index == vs->index) {
                vs->packets.put(std::move(queued));
                taken = true;
            }
        }
        if (!taken && source.audio != nullptr && queued->stream_index == source.audio->index) {
            source.audio->packets.put(std::move(queued));
        }
    }
}

// ---- decoding ----

QSize PlaybackEngine::outputSize(int channel, const AVFrame& frame) const {
    const Output& out = outputs_[static_cast<std::size_t>(channel)];
    const QSize size(out.width, out.height);
    return size.isEmpty() ? QSize(frame.width, frame.height) : size;
}

PictureSettings PlaybackEngine::outputSettings(int channel) const {
    const Output& out = outputs_[static_cast<std::size_t>(channel)];
    return {out.brightness, out.mirror};
}

QImage PlaybackEngine::render(const AVFrame& frame, QSize size, PictureSettings settings,
                              SwsPtr& sws) {
    sws.reset(sws_getCachedContext(sws.release(), frame.width, frame.height,
                                   static_cast<AVPixelFormat>(frame.format), size.width(),
                                   size.height(), AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr,
                                   nullptr, nullptr));
    if (!sws) {
        return {};
    }
    QImage image(size, QImage::Format_RGB32);
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);
    applyPictureSettings(image, settings);
    return image;
}

DropLevel PlaybackEngine::dropLevelOf(const VideoStream& vs, std::int64_t lagUs,
                                      const AVPacket* packet) {
    if (clock_.paused()) {
        return DropLevel::None;
    }
    std::int64_t packetLagUs = 0;
    if (packet != nullptr) {
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        packetLagUs = pts == AV_NOPTS_VALUE ? 0 : clock_.nowUs() - toUs(pts, vs.timeBase);
    }
    VideoStream& front = *video_[0];
    const std::int64_t frontLagUs =
        vs.channel == 0 ? 0 : std::max(front.lagUs.load(), front.worstLagUs.exchange(INT64_MIN));
    return dropLevelFor(vs.channel, {lagUs, vs.frameUs, packetLagUs}, {frontLagUs, front.frameUs});
}

void PlaybackEngine::publishLag(VideoStream& vs, std::int64_t lagUs) {
    vs.lagUs = lagUs;
    std::int64_t worst = vs.worstLagUs;
    while (worst < lagUs && !vs.worstLagUs.compare_exchange_weak(worst, lagUs)) {
    }
}

void PlaybackEngine::videoLoop(VideoStream& vs) {
    SwsPtr sws;
    FramePtr frame = makeFrame();
    PacketQueue::Item item;
    int serial = -1;
    std::shared_ptr<AVFrame> lastSkipped; // shown when a seek lands past the last picture
    bool pushed = false;
    std::int64_t lastPts = 0;
    std::int64_t lagUs = 0; // how far the newest decoded picture is behind the clock
    std::int64_t lastPushedUs = 0;
    KeyFrameSkipper skipper;
    const auto keep = [&] { return !aborted_ && vs.packets.serial() == serial; };
    const auto push = [&](const AVFrame& decoded, std::int64_t ptsUs) {
        FramePtr f = frameInMemory(decoded); // hardware frames come down to memory here only
        if (!f) {
            return;
        }
        const PictureSettings settings = outputSettings(vs.channel);
        QImage image = render(*f, outputSize(vs.channel, *f), settings, sws);
        std::shared_ptr<AVFrame> source(f.release(), FrameFreer());
        lastPushedUs = ptsUs;
        pushed =
            vs.frames.push({std::move(image), settings, std::move(source), ptsUs, serial}, keep) ||
            pushed;
    };
    while (vs.packets.get(item)) {
        if (item.serial != serial) {
            avcodec_flush_buffers(vs.codec.get());
            serial = item.serial;
            lastSkipped.reset();
            pushed = false;
            lagUs = 0;
            vs.lagUs = 0;
            vs.worstLagUs = 0;
            skipper.reset();
        }
        // Behind the clock, the decoder sheds work until it has caught up; a seek's pictures
        // are all decoded, up to the first one shown.
        const AVPacket* packet = item.packet.get();
        const DropLevel level = pushed ? dropLevelOf(vs, lagUs, packet) : DropLevel::None;
        const bool wasSkipping = skipper.skipping();
        if (!skipper.take(packet != nullptr && (packet->flags & AV_PKT_FLAG_KEY) != 0,
                          packet == nullptr, level)) {
            if (!wasSkipping) {
                // The late pictures still in the decoder go with it, and the key frame starts
                // afresh as after a seek, holding no picture from before.
                avcodec_flush_buffers(vs.codec.get());
            }
            ++vs.skippedAhead;
            continue;
        }
        vs.codec->skip_frame =
            level >= DropLevel::NonReference ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        vs.codec->skip_loop_filter =
            level >= DropLevel::NoLoopFilter ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
        if (avcodec_send_packet(vs.codec.get(), packet) < 0 && packet != nullptr) {
            continue; // a damaged packet: the next key frame picks up again
        }
        // A key frame taken while reading on is decoded alone: the decoder's threads would hold
        // its picture back until more packets came, and none will before the next key frame.
        const bool keyFrameAlone = level == DropLevel::KeyFramesOnly && packet != nullptr;
        if (keyFrameAlone) {
            avcodec_send_packet(vs.codec.get(), nullptr);
        }
        int rc = 0;
        while ((rc = avcodec_receive_frame(vs.codec.get(), frame.get())) == 0) {
            std::int64_t pts = frame->best_effort_timestamp;
            const std::int64_t ptsUs =
                pts == AV_NOPTS_VALUE ? lastPts + vs.frameUs : toUs(pts, vs.timeBase);
            lastPts = ptsUs;
            const bool seeking = vs.seekSerial == serial && ptsUs + vs.frameUs <= seekTargetUs_;
            const std::int64_t now = clock_.nowUs();
            lagUs = seeking ? 0 : now - ptsUs;
            publishLag(vs, clock_.paused() ? 0 : lagUs);
            // As ffplay drops late frames: once a picture of this stretch is queued, one whose
            // successor is already due is never shown, so it is not made; but never so many in
            // a row that the picture stands still. The last picture of the file is always made.
            const bool late = pushed && !clock_.paused() && ptsUs + vs.frameUs <= now &&
                              ptsUs + vs.frameUs < durationUs_ &&
                              ptsUs - lastPushedUs < dropStepsOf(vs.channel).longestDropUs;
            if (seeking) {
                lastSkipped = share(frame.get());
            } else if (!late && keep()) {
                push(*frame, ptsUs);
            }
            av_frame_unref(frame.get());
        }
        if (rc == AVERROR_EOF) {
            if (!pushed && lastSkipped && keep()) {
                push(*lastSkipped, lastPts);
            }
            avcodec_flush_buffers(vs.codec.get());
        }
        if (keyFrameAlone) {
            skipper.readOn(); // the decoder no longer holds the key frame to go on from
        }
    }
}

void PlaybackEngine::audioLoop() {
    AudioStream& as = *audio_;
    FramePtr frame = makeFrame();
    PacketQueue::Item item;
    int serial = -1;
    while (as.packets.get(item)) {
        if (item.serial != serial) {
            avcodec_flush_buffers(as.codec.get());
            serial = item.serial;
        }
        if (avcodec_send_packet(as.codec.get(), item.packet.get()) < 0 && item.packet) {
            continue;
        }
        while (avcodec_receive_frame(as.codec.get(), frame.get()) == 0) {
            const std::int64_t ptsUs = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                           ? 0
                                           : toUs(frame->best_effort_timestamp, as.timeBase);
            const int outSamples = swr_get_out_samples(as.resampler.get(), frame->nb_samples);
            constexpr int kFrameBytes = kOutputChannels * kOutputBytesPerSample;
            QByteArray pcm(outSamples * kFrameBytes, Qt::Uninitialized);
            auto* out = reinterpret_cast<uint8_t*>(pcm.data());
            const int made =
                swr_convert(as.resampler.get(), &out, outSamples,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
            if (made <= 0 || (as.seekSerial == serial && ptsUs < seekTargetUs_)) {
                continue;
            }
            pcm.resize(made * kFrameBytes);
            const auto keep = [&] { return !aborted_ && as.packets.serial() == serial; };
            as.chunks.push({std::move(pcm), ptsUs, serial}, keep);
        }
        if (!item.packet) {
            as.endedSerial = serial;
        }
    }
}

// ---- the window's side ----

std::array<std::optional<QImage>, kMaxVideoStreams> PlaybackEngine::present() {
    std::array<std::optional<QImage>, kMaxVideoStreams> shown;
    if (seekPending()) {
        return shown; // the old pictures are on their way out
    }
    const std::int64_t now = clock_.nowUs();
    for (int i = 0; i < videoCount_; ++i) {
        const auto ch = static_cast<std::size_t>(i);
        VideoStream& vs = *video_[ch];
        vs.frames.dropStale(vs.packets.serial());
        std::optional<VideoFrame> next;
        if (firstFramePending_[ch]) {
            // A rear file that starts after the time sought shows nothing before its start,
            // then the picture due, as the other channel does.
            const bool held = vs.startUs > counts_[ch].fromUs;
            if (now >= vs.startUs) {
                while (held && vs.frames.size() >= 2 && *vs.frames.ptsAt(1) <= now) {
                    vs.frames.pop(); // counted as due and not shown
                }
                next = vs.frames.pop();
                firstFramePending_[ch] = !next.has_value();
            }
        } else if (!clock_.paused()) {
            while (vs.frames.size() >= 2 && *vs.frames.ptsAt(1) <= now) {
                vs.frames.pop(); // counted as due and not shown
            }
            if (const auto pts = vs.frames.ptsAt(0); pts && *pts <= now) {
                next = vs.frames.pop();
            }
        }
        if (next) {
            const QSize size = outputSize(i, *next->source);
            const PictureSettings settings = outputSettings(i);
            if (next->image.size() != size || next->settings != settings) {
                next->image = render(*next->source, size, settings, presentScalers_[ch]);
                next->settings = settings;
            }
            Counts& c = counts_[ch];
            ++c.shown;
            if (c.lastShownUs) {
                c.longestGapUs = std::max(c.longestGapUs, next->ptsUs - *c.lastShownUs);
            }
            c.lastShownUs = next->ptsUs;
            shown[ch] = next->image;
            shownFrames_[ch] = std::move(next);
        }
    }
    return shown;
}

std::int64_t PlaybackEngine::dueInStretch(int channel, std::int64_t nowUs) const {
    const Counts& c = counts_[static_cast<std::size_t>(channel)];
    const VideoStream& vs = *video_[static_cast<std::size_t>(channel)];
    // Counted on the stream's own grid, within the span its file covers. Its last picture starts
    // a picture's length before its end; counting up to the end itself would take one more
    // picture on a grid whose length is rounded to whole microseconds.
    const std::int64_t from = std::max(c.fromUs, vs.startUs);
    std::int64_t lastPictureUs = std::max(vs.startUs, vs.endUs - vs.frameUs);
    if (from < vs.endUs) {
        lastPictureUs = std::max(lastPictureUs, from); // a seek into the last picture
    }
    const std::int64_t to =
        std::min({nowUs, lastPictureUs, std::max<std::int64_t>(0, durationUs_ - 1)});
    return picturesDue(from - vs.startUs, to - vs.startUs, vs.frameUs);
}

PlaybackEngine::Stats PlaybackEngine::stats() const {
    Stats all;
    const std::int64_t now = clock_.nowUs();
    for (int i = 0; i < videoCount_; ++i) {
        const Counts& c = counts_[static_cast<std::size_t>(i)];
        StreamStats& s = all.streams[static_cast<std::size_t>(i)];
        s.shown = c.shown;
        s.longestGapUs = c.longestGapUs;
        s.skippedAhead = video_[static_cast<std::size_t>(i)]->skippedAhead;
        // A picture shown twice (a seek to where the player stands) is due twice too.
        s.due = std::max(c.dueBefore + dueInStretch(i, now), c.shown);
        s.dropped = s.due - s.shown;
        all.due += s.due;
        all.shown += s.shown;
        all.dropped += s.dropped;
    }
    return all;
}

std::int64_t PlaybackEngine::channelStartUs(int channel) const {
    if (channel < 0 || channel >= videoCount_) {
        return 0;
    }
    return video_[static_cast<std::size_t>(channel)]->startUs;
}

std::optional<AVHWDeviceType> PlaybackEngine::hardwareDevice(int channel) const {
    if (channel < 0 || channel >= videoCount_) {
        return std::nullopt;
    }
    return video_[static_cast<std::size_t>(channel)]->device;
}

std::optional<QImage> PlaybackEngine::renderShown(int channel, bool fullSize) const {
    if (channel < 0 || channel >= videoCount_ || !shownFrames_[static_cast<std::size_t>(channel)]) {
        return std::nullopt;
    }
    const AVFrame& f = *shownFrames_[static_cast<std::size_t>(channel)]->source;
    SwsPtr sws;
    return render(f, fullSize ? QSize(f.width, f.height) : outputSize(channel, f),
                  outputSettings(channel), sws);
}

std::optional<QImage> PlaybackEngine::capture(int channel) const {
    return renderShown(channel, true);
}

std::optional<QImage> PlaybackEngine::redraw(int channel) const {
    return renderShown(channel, false);
}

std::optional<AudioChunk> PlaybackEngine::takeSound() {
    if (!audio_ || seekPending()) {
        return std::nullopt;
    }
    return audio_->chunks.pop(audio_->packets.serial());
}

bool PlaybackEngine::soundEnded() const {
    return audio_ && !seekPending() && audio_->endedSerial == audio_->packets.serial() &&
           audio_->chunks.empty();
}

} // namespace kivo::player
