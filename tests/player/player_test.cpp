#include "player/drive_data_source.h"
#include "player/media_file.h"
#include "player/media_time.h"
#include "player/parse_filter.h"
#include "player/player_host.h"
#include "player/video_view.h"
#include "tools/samplegen/picture.h"
#include "tools/samplegen/sample_writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace kivo::player;
using kivo::player::VideoCodec;
using kivo::samplegen::AudioKind;
using kivo::samplegen::RecordingOptions;

namespace {

constexpr int kFps = 10;
constexpr int kSeconds = 3;
constexpr int kFrontWidth = 160;
constexpr int kFrontHeight = 120;
constexpr int kWaitMs = 5000;

// A window stand-in that keeps what it was shown.
class FakeSink : public VideoSink {
public:
    void showFrame(const QImage& image) override {
        last = image;
        ++shown;
    }
    void clearFrame() override { last = QImage(); }
    QSize frameSize() const override { return {kFrontWidth, kFrontHeight}; }
    QImage last;
    int shown = 0;
};

// Reads the frame number painted along the bottom edge of a full-size picture.
int frameNumber(const QImage& image) {
    const int square = kivo::samplegen::frameCodeSquare(image.width());
    int number = 0;
    for (int bit = 0; bit < kivo::samplegen::kFrameCodeBits; ++bit) {
        const QRgb p = image.pixel(bit * square + square / 2, image.height() - square / 2 - 1);
        if (qGray(p) > 128) {
            number |= 1 << bit;
        }
    }
    return number;
}

// A recording cut by power loss: the camera never came back to fill in the header's counts.
void zeroAviCounts(QByteArray& bytes) {
    const auto zeroAt = [&](const char* chunk, qsizetype fieldOffset) {
        for (qsizetype at = bytes.indexOf(chunk); at >= 0; at = bytes.indexOf(chunk, at + 4)) {
            bytes.replace(at + 8 + fieldOffset, 4, QByteArray(4, '\0'));
        }
    };
    zeroAt("avih", 16); // total frames
    zeroAt("strh", 32); // stream length
    zeroAt("dmlh", 0);  // total frames of the extended header
}

// A sound file without any picture: a few silent samples in a WAV file.
QByteArray silentWav() {
    QByteArray wav;
    const auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    const quint32 dataBytes = 8000 * 2;
    wav.append("RIFF");
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    wav.append(QByteArray(dataBytes, '\0'));
    return wav;
}

// The rear file of a pair starts this much after the front in the late pairs.
constexpr int kRearLateMs = 1000;

RecordingOptions small() {
    RecordingOptions o;
    o.frontWidth = kFrontWidth;
    o.frontHeight = kFrontHeight;
    o.rearWidth = 128;
    o.rearHeight = 96;
    o.framesPerSecond = kFps;
    o.seconds = kSeconds;
    o.videoBitRate = 200000;
    return o;
}

} // namespace

class PlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(name); }

    void writeSample(const char* name, RecordingOptions o) {
        const std::string error = kivo::samplegen::writeRecording(path(name).toStdString(), o);
        QVERIFY2(error.empty(), error.c_str());
    }

    void cut(const char* from, const char* to, double share) {
        QFile in(path(from));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(path(to));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * share)));
    }

    // Presents until each camera has shown a picture.
    static bool presentOnBoth(PlaybackEngine& engine) {
        std::array<bool, kMaxVideoStreams> shown{};
        QElapsedTimer timer;
        timer.start();
        while (!(shown[0] && shown[1]) && timer.elapsed() < kWaitMs) {
            const auto now = engine.present();
            shown[0] = shown[0] || now[0].has_value();
            shown[1] = shown[1] || now[1].has_value();
            QThread::msleep(4);
        }
        return shown[0] && shown[1];
    }

    // Pairs, a file per camera: at the same start; the rear 1 s late by the files' creation
    // times; the same without creation times (placed by the start the names give); the drive
    // data and the sound in the rear file only.
    void writePairs() {
        RecordingOptions o = small();
        o.audio = AudioKind::Pcm;
        std::string error = kivo::samplegen::writePair(path("pair_F.mp4").toStdString(),
                                                       path("pair_R.mp4").toStdString(), o, 0);
        QVERIFY2(error.empty(), error.c_str());
        error = kivo::samplegen::writePair(path("late_F.mp4").toStdString(),
                                           path("late_R.mp4").toStdString(), o, kRearLateMs);
        QVERIFY2(error.empty(), error.c_str());
        RecordingOptions front = small();
        front.rearWidth = 0;
        front.audio = AudioKind::None;
        front.driveRecords = false;
        writeSample("bare_F.mp4", front);
        RecordingOptions rear = small();
        rear.frontWidth = 128;
        rear.frontHeight = 96;
        rear.rearWidth = 0;
        rear.asRear = true;
        rear.audio = AudioKind::Pcm;
        rear.firstPicture = kRearLateMs * kFps / 1000;
        writeSample("bare_R.mp4", rear);
    }

    static bool waitForFrame(ChannelPlayer& player) {
        QSignalSpy spy(&player, &ChannelPlayer::framePresented);
        return spy.wait(kWaitMs);
    }

private slots:
    void initTestCase() {
        qputenv("KIVO_NO_SOUND", "1");
        av_log_set_level(AV_LOG_QUIET); // broken files are the point of some tests
        QVERIFY(dir_.isValid());
        writeSample("two.mp4", small());
        RecordingOptions one = small();
        one.rearWidth = 0;
        one.audio = AudioKind::None;
        writeSample("one.mp4", one);
        RecordingOptions avi = small();
        avi.audio = AudioKind::Pcm;
        avi.drive.binaryG = true;
        writeSample("two.avi", avi);
        RecordingOptions pcm = small();
        pcm.audio = AudioKind::Pcm;
        writeSample("pcm.mp4", pcm);
        cut("two.mp4", "truncated.mp4", 0.6);
        cut("two.avi", "truncated.avi", 0.6);
        {
            QFile in(path("truncated.avi"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            zeroAviCounts(bytes);
            QFile out(path("powerloss.avi"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        RecordingOptions piped = small();
        piped.audio = AudioKind::Pcm;
        piped.streamed = true;
        writeSample("piped.avi", piped);
        RecordingOptions late = small();
        late.startMs = 9976;
        writeSample("late.mp4", late);
        RecordingOptions hevc = small();
        hevc.codec = VideoCodec::Hevc;
        writeSample("hevc.mp4", hevc);
        hevc.audio = AudioKind::Pcm;
        writeSample("hevc.avi", hevc);
        RecordingOptions fast = small();
        fast.framesPerSecond = 30;
        fast.audio = AudioKind::None;
        writeSample("two30.mp4", fast);
        RecordingOptions three = small();
        three.extraCameras = 1;
        writeSample("three.mp4", three);
        writePairs();
        QFile wav(path("sound.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(silentWav());
        QFile garbage(path("garbage.mp4"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'g'));
        QFile empty(path("empty.mp4"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    void brokenFilesDoNotOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("garbage") << "garbage.mp4";
        QTest::newRow("empty") << "empty.mp4";
        QTest::newRow("mp4 cut before its index") << "truncated.mp4";
        QTest::newRow("missing") << "missing.mp4";
    }
    void brokenFilesDoNotOpen() {
        QFETCH(QString, name);
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(!host.open(path(name.toUtf8().constData()).toStdString()));
        QVERIFY(!host.state().has_value());
        QVERIFY(!host.open(""));
    }

    void aviCutShortPlaysWhatItHolds() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("truncated.avi").toStdString()));
        QCOMPARE(host.player()->play(), S_OK);
        QTRY_VERIFY_WITH_TIMEOUT(a.shown > 5, kWaitMs);
    }

    void statesAndWrongStateAnswers() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QCOMPARE(host.state().value(), Empty);
        QCOMPARE(host.player()->play(), VFW_E_WRONG_STATE);
        QCOMPARE(host.player()->stop(), VFW_E_WRONG_STATE);
        QVERIFY(host.open(path("two.mp4").toStdString()));
        ChannelPlayer& p = *host.player();
        QCOMPARE(p.state(), Stopped);
        QCOMPARE(p.stop(), VFW_E_WRONG_STATE);
        QCOMPARE(p.play(), S_OK);
        QCOMPARE(p.state(), Running);
        QCOMPARE(p.play(), VFW_E_WRONG_STATE);
        p.pause();
        QCOMPARE(p.state(), Paused);
        QCOMPARE(p.stop(), S_OK);
        QCOMPARE(p.state(), Stopped);
        QCOMPARE(p.play(), S_OK);
        QCOMPARE(host.videoStreamCount(), 2);
        QCOMPARE(host.durationMs(), 3000);
        QCOMPARE(p.duration(), 30'000'000);
        host.close();
        QVERIFY(!host.state().has_value());
        QCOMPARE(host.durationMs(), 0);
    }

    void rateIsClamped_data() {
        QTest::addColumn<float>("asked");
        QTest::addColumn<float>("played");
        QTest::newRow("4x") << 4.0f << 2.0f;
        QTest::newRow("quarter") << 0.25f << 0.5f;
        QTest::newRow("normal") << 1.0f << 1.0f;
        QTest::newRow("one and a half") << 1.5f << 1.5f;
        QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << 1.0f;
    }
    void rateIsClamped() {
        QFETCH(float, asked);
        QFETCH(float, played);
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("two.mp4").toStdString()));
        host.player()->setRate(asked);
        QCOMPARE(host.player()->play(), S_OK);
        QCOMPARE(host.player()->rate(), played);
        // Changing the rate while running keeps it running.
        host.setRateAndResume(asked);
        QCOMPARE(host.state().value(), Running);
    }

    void playAfterTheEndStartsAgain() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("one.mp4").toStdString()));
        ChannelPlayer& p = *host.player();
        p.seek(p.duration());
        QCOMPARE(p.position(), p.duration());
        QCOMPARE(p.play(), S_OK);
        QVERIFY(p.position() < 10'000'000);
    }

    void exactSeek_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rearFile"); // a pair's rear file
        QTest::addColumn<int>("targetMs");
        for (const char* name : {"two.mp4", "two.avi", "late.mp4", "hevc.mp4"}) {
            for (int ms : {0, 1550, 1600, 2000, 2950}) {
                QTest::addRow("%s at %d ms", name, ms) << QString(name) << QString() << ms;
            }
        }
        // Files without an index: the engine indexes them as it measures them.
        for (const char* name : {"powerloss.avi", "piped.avi"}) {
            for (int ms : {0, 850, 1200}) {
                QTest::addRow("%s at %d ms", name, ms) << QString(name) << QString() << ms;
            }
        }
        // A pair whose rear starts 1 s late, from the rear's start on.
        for (int ms : {1000, 1550, 2950}) {
            QTest::addRow("late pair at %d ms", ms) << "late_F.mp4"
                                                    << "late_R.mp4" << ms;
        }
    }
    void exactSeek() {
        QFETCH(QString, name);
        QFETCH(QString, rearFile);
        QFETCH(int, targetMs);
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        const std::string frontFile = path(name.toUtf8().constData()).toStdString();
        QVERIFY(rearFile.isEmpty()
                    ? host.open(frontFile)
                    : host.open(frontFile, path(rearFile.toUtf8().constData()).toStdString(), 0));
        QVERIFY(waitForFrame(*host.player()));
        QSignalSpy spy(host.player(), &ChannelPlayer::framePresented);
        host.seekMs(targetMs);
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2, kWaitMs); // both cameras
        QImage front, rear;
        QVERIFY(host.captureFrame(0, front));
        QVERIFY(host.captureFrame(1, rear));
        QCOMPARE(front.size(), QSize(kFrontWidth, kFrontHeight));
        QCOMPARE(rear.size(), QSize(128, 96));
        QCOMPARE(frameNumber(front), targetMs * kFps / 1000);
        QCOMPARE(frameNumber(rear), targetMs * kFps / 1000);
    }

    void twoHostsOnOneFileAreIndependent() {
        FakeSink a1, b1, a2, b2;
        PlayerHost main, full;
        main.initialise(&a1, &b1);
        full.initialise(&a2, &b2);
        QVERIFY(main.open(path("two.mp4").toStdString()));
        QVERIFY(full.open(path("two.mp4").toStdString()));
        QCOMPARE(main.player()->play(), S_OK);
        QCOMPARE(full.player()->play(), S_OK);
        QCOMPARE(main.player()->stop(), S_OK);
        const int before = a2.shown;
        QTRY_VERIFY_WITH_TIMEOUT(a2.shown > before + 3, kWaitMs);
        QCOMPARE(full.state().value(), Running);
        QCOMPARE(main.state().value(), Stopped);
    }

    void captureNeedsTheStream() {
        FakeSink a, b;
        PlayerHost host;
        QImage image(4, 4, QImage::Format_RGB32);
        QVERIFY(host.captureFrame(0, image)); // no player: true, nothing captured
        QVERIFY(image.isNull());
        host.initialise(&a, &b);
        QVERIFY(host.open(path("one.mp4").toStdString()));
        QVERIFY(waitForFrame(*host.player()));
        QVERIFY(!host.captureFrame(1, image));
        QVERIFY(host.captureFrame(0, image));
        QCOMPARE(image.size(), QSize(kFrontWidth, kFrontHeight));
        QCOMPARE(host.videoStreamCount(), 1);
        QVERIFY(host.player()->decoderOfChannel(2) == nullptr);
        QVERIFY(b.last.isNull());
    }

    void mirrorAndBrightnessChangeThePicture() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("two.mp4").toStdString()));
        QVERIFY(waitForFrame(*host.player()));
        QImage plain, mirrored, bright;
        QVERIFY(host.captureFrame(0, plain));
        DecoderParams* front = host.player()->decoderOfChannel(1);
        QVERIFY(front != nullptr);
        QCOMPARE(front->PutDecoderParam(kParamMirrorOn, 1), S_OK);
        QCOMPARE(front->PutDecoderParam(kParamMirror, 1), S_OK);
        QVERIFY(host.captureFrame(0, mirrored));
        QCOMPARE(mirrored.pixel(0, 60), plain.pixel(kFrontWidth - 1, 60));
        QCOMPARE(a.last.pixel(0, 60), plain.pixel(kFrontWidth - 1, 60)); // shown at once
        front->PutDecoderParam(kParamMirror, 0);
        host.setBrightness(1, 150);
        QVERIFY(host.captureFrame(0, bright));
        QVERIFY(qGray(bright.pixel(80, 60)) > qGray(plain.pixel(80, 60)));
    }

    void driveDataRecordsInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<char>("gLead");
        QTest::newRow("mp4, text readings") << "two.mp4" << 'x';
        QTest::newRow("avi, byte readings") << "two.avi" << 'M';
        QTest::newRow("mp4 with pcm sound") << "pcm.mp4" << 'x';
        QTest::newRow("hevc mp4") << "hevc.mp4" << 'x';
        QTest::newRow("hevc avi") << "hevc.avi" << 'x';
    }
    void driveDataRecordsInOrder() {
        QFETCH(QString, name);
        QFETCH(char, gLead);
        auto control = ParseFilterControl::open(path(name.toUtf8().constData()).toStdString());
        QVERIFY(control);
        QCOMPARE(control->SetParseMode(0), S_OK);
        std::uint8_t buffer[kSampleBufferBytes];
        std::int32_t length = kSampleBufferBytes;
        std::uint32_t time = 0, last = 0;
        int gps = 0, g = 0;
        HRESULT hr = S_OK;
        while ((hr = control->ReadNextSample(buffer, &length, &time)) == S_OK) {
            QVERIFY(time >= last);
            last = time;
            if (std::strncmp(reinterpret_cast<char*>(buffer), "$GPRMC", 6) == 0) {
                ++gps;
                QCOMPARE(buffer[length], std::uint8_t(0));
            } else {
                QCOMPARE(static_cast<char>(buffer[0]), gLead);
                ++g;
            }
            length = kSampleBufferBytes;
        }
        QCOMPARE(hr, kNoMoreSamples);
        QCOMPARE(gps, kSeconds);
        QCOMPARE(g, kSeconds * 5);
        QVERIFY(last < kSeconds * 1000);
    }

    // Duration is what the pictures really hold, counted from the first picture, however the
    // file was left: cut by power loss, written to a pipe, or starting late in its own clock.
    void recordingsReportWhatTheyHold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("avi cut short") << "truncated.avi" << false;
        QTest::newRow("avi cut by power loss") << "powerloss.avi" << false;
        QTest::newRow("avi written to a pipe") << "piped.avi" << true;
        QTest::newRow("mp4 starting late") << "late.mp4" << true;
        QTest::newRow("whole mp4") << "two.mp4" << true;
    }
    void recordingsReportWhatTheyHold() {
        QFETCH(QString, name);
        QFETCH(bool, whole);
        const std::string file = path(name.toUtf8().constData()).toStdString();
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(file));
        ChannelPlayer& p = *host.player();
        const std::int64_t ms = host.durationMs();
        if (whole) {
            QCOMPARE(ms, kSeconds * 1000);
        } else {
            QVERIFY2(ms > 1000 && ms < kSeconds * 1000, QByteArray::number(ms));
        }
        QCOMPARE(probeDurationMs(file), ms); // kivo drivedata sees the same length
        QVERIFY(waitForFrame(p));
        QCOMPARE(frameNumber(a.last), 0);
        QCOMPARE(p.position(), 0);

        // It plays to its real end, where position and duration meet, showing its last picture.
        p.setRate(2.0f);
        QCOMPARE(p.play(), S_OK);
        QTRY_COMPARE_WITH_TIMEOUT(p.position(), p.duration(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(frameNumber(a.last), static_cast<int>(ms * kFps / 1000) - 1,
                                  kWaitMs);

        // Its drive data reach to that end too.
        auto control = ParseFilterControl::open(file);
        QVERIFY(control);
        std::uint8_t buffer[kSampleBufferBytes];
        std::int32_t length = kSampleBufferBytes;
        std::uint32_t time = 0, last = 0;
        while (control->ReadNextSample(buffer, &length, &time) == S_OK) {
            last = time;
            length = kSampleBufferBytes;
        }
        QVERIFY2(last + 1000 >= static_cast<std::uint32_t>(ms) && last < ms,
                 QByteArray::number(last));
    }

    void windowsTurnBlack() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        const auto showTwo = [&] {
            QVERIFY(host.open(path("two.mp4").toStdString()));
            QTRY_VERIFY_WITH_TIMEOUT(!a.last.isNull() && !b.last.isNull(), kWaitMs);
        };
        showTwo();
        host.close();
        QVERIFY(a.last.isNull());
        QVERIFY(b.last.isNull());

        showTwo();
        QVERIFY(!host.open(path("garbage.mp4").toStdString()));
        QVERIFY(a.last.isNull());
        QVERIFY(b.last.isNull());

        showTwo();
        QVERIFY(host.open(path("one.mp4").toStdString()));
        QVERIFY(waitForFrame(*host.player()));
        QVERIFY(!a.last.isNull());
        QVERIFY(b.last.isNull()); // the rear window has nothing to show
    }

    // Without one or two picture streams the player builds nothing: the open succeeds, no
    // picture and no sound come, and the length is 0 so the viewer goes on to the next file.
    void otherStreamCountsBuildNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("streams");
        QTest::newRow("sound only") << "sound.wav" << 0;
        QTest::newRow("three cameras") << "three.mp4" << 3;
    }
    void otherStreamCountsBuildNothing() {
        QFETCH(QString, name);
        QFETCH(int, streams);
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path(name.toUtf8().constData()).toStdString()));
        QCOMPARE(host.state().value(), Empty);
        QCOMPARE(host.videoStreamCount(), streams);
        QCOMPARE(host.durationMs(), 0);
        QCOMPARE(host.player()->play(), VFW_E_WRONG_STATE);
        QVERIFY(host.player()->decoderOfChannel(1) == nullptr);
        QCOMPARE(a.shown + b.shown, 0);
        QCOMPARE(probeDurationMs(path(name.toUtf8().constData()).toStdString()), 0);
    }

    // Pictures made ahead with the old settings are made again when they are shown: from the
    // change on, every shown picture is the current one as capture makes it.
    void settingsShowOnTheNextPicture() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("one.mp4").toStdString()));
        ChannelPlayer& p = *host.player();
        QVERIFY(waitForFrame(p)); // the queue behind the shown picture fills up meanwhile
        QTest::qWait(100);
        host.setBrightness(1, 120);
        p.setMirror(1, true);
        int checked = 0;
        int stale = 0;
        QObject::connect(&p, &ChannelPlayer::framePresented, &p, [&](int channel) {
            QImage now;
            if (channel == 0 && host.captureFrame(0, now)) {
                ++checked;
                stale += now == a.last ? 0 : 1;
            }
        });
        QCOMPARE(p.play(), S_OK);
        QTRY_VERIFY_WITH_TIMEOUT(checked >= 8, kWaitMs);
        QCOMPARE(stale, 0);
    }

    // The sound thread may be waiting for room at any moment of a close.
    void openAndCloseWithSoundManyTimes() {
        for (int i = 0; i < 30; ++i) {
            const char* name = i % 2 == 0 ? "two.mp4" : "pcm.mp4";
            EngineOpening opening = PlaybackEngine::open(path(name).toStdString(), true);
            QVERIFY(opening.engine);
            QVERIFY(opening.engine->hasSound());
            opening.engine->play();
            if (i % 3 == 0) {
                bool shown = false;
                QTRY_VERIFY_WITH_TIMEOUT(
                    (shown = shown || opening.engine->present()[0].has_value()), kWaitMs);
            }
        }
    }

    // A presenter that sleeps between looks falls behind the clock: every picture that came due
    // is either shown or counted as dropped, on both cameras.
    void countsAddUpWhenThePresenterFallsBehind() {
        EngineOptions options;
        options.withSound = false;
        EngineOpening opening = PlaybackEngine::open(path("two.mp4").toStdString(), options);
        QVERIFY(opening.engine);
        PlaybackEngine& engine = *opening.engine;
        QVERIFY(presentOnBoth(engine));
        for (const auto& st : engine.stats().streams) { // paused on the first picture
            QCOMPARE(st.due, 1);
            QCOMPARE(st.shown, 1);
            QCOMPARE(st.dropped, 0);
        }

        engine.play();
        while (engine.positionUs() < 2 * kUsPerSecond) {
            engine.present();
            QThread::msleep(250);
        }
        engine.pause();
        const PlaybackEngine::Stats stats = engine.stats();
        const std::int64_t due = engine.positionUs() / (kUsPerSecond / kFps) + 1;
        for (const auto& st : stats.streams) {
            QCOMPARE(st.due, due);
            QCOMPARE(st.shown + st.dropped, st.due);
            QVERIFY2(st.shown > 1 && st.dropped > 0,
                     QByteArray::number(st.shown) + " " + QByteArray::number(st.dropped));
        }
        QCOMPARE(stats.due, 2 * due);
        QCOMPARE(stats.shown + stats.dropped, stats.due);
    }

    // A presenter that looks only every 450 ms takes at most five pictures of 33 ms each time:
    // the decoders fall some 280 ms behind the clock. The rear then reads on to its next key
    // frame, the front decodes every picture, and the counts still add up.
    void frontKeepsItsPicturesWhileTheRearGivesWay() {
        EngineOptions options;
        options.withSound = false;
        EngineOpening opening = PlaybackEngine::open(path("two30.mp4").toStdString(), options);
        QVERIFY(opening.engine);
        PlaybackEngine& engine = *opening.engine;
        QVERIFY(presentOnBoth(engine));
        engine.play();
        while (engine.positionUs() < 2 * kUsPerSecond) {
            QThread::msleep(450);
            engine.present();
        }
        engine.pause();
        const PlaybackEngine::Stats stats = engine.stats();
        const auto& front = stats.streams[0];
        const auto& rear = stats.streams[1];
        QCOMPARE(front.skippedAhead, 0);
        QVERIFY2(rear.skippedAhead > 0, QByteArray::number(rear.skippedAhead));
        for (const auto& st : stats.streams) {
            QCOMPARE(st.shown + st.dropped, st.due);
        }
    }

    // No hardware device opens here: every stream is decoded in software, and plays and seeks as
    // it always does. Turned off, no device is even tried.
    void hardwareDecodingFallsBackToSoftware_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hardware");
        QTest::newRow("h264, hardware on") << "two.mp4" << true;
        QTest::newRow("hevc, hardware on") << "hevc.mp4" << true;
        QTest::newRow("hevc, hardware off") << "hevc.mp4" << false;
    }
    void hardwareDecodingFallsBackToSoftware() {
        QFETCH(QString, name);
        QFETCH(bool, hardware);
        std::vector<AVHWDeviceType> tried;
        EngineOptions options;
        options.withSound = false;
        options.hardwareDecoding = hardware;
        options.openDevice = [&](AVHWDeviceType type) {
            tried.push_back(type);
            return BufferPtr();
        };
        EngineOpening opening =
            PlaybackEngine::open(path(name.toUtf8().constData()).toStdString(), options);
        QVERIFY(opening.engine);
        PlaybackEngine& engine = *opening.engine;
        QCOMPARE(engine.videoStreamCount(), 2);
        QVERIFY(!engine.hardwareDevice(0).has_value());
        QVERIFY(!engine.hardwareDevice(1).has_value());
        const auto order = hardwareDeviceOrder();
        if (!hardware) {
            QVERIFY(tried.empty());
        } else if (std::find(order.begin(), order.end(), AV_HWDEVICE_TYPE_VAAPI) != order.end()) {
            QVERIFY(!tried.empty());
            QCOMPARE(tried.front(), AV_HWDEVICE_TYPE_VAAPI);
        }
        engine.seek(1'600'000);
        QVERIFY(presentOnBoth(engine));
        QCOMPARE(frameNumber(engine.capture(0).value()), 16);
        QCOMPARE(frameNumber(engine.capture(1).value()), 16);
    }

    // A 4K HEVC front camera seeks to the exact picture and captures at its full size.
    void hevc4kSeeksExactlyAndCapturesFullSize() {
        RecordingOptions big = small();
        big.codec = VideoCodec::Hevc;
        big.frontWidth = 3840;
        big.frontHeight = 2160;
        big.rearWidth = 0;
        big.seconds = 1;
        big.audio = AudioKind::None;
        big.videoBitRate = 2'000'000;
        writeSample("hevc4k.mp4", big);
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("hevc4k.mp4").toStdString()));
        QVERIFY(waitForFrame(*host.player()));
        for (const int ms : {500, 0, 950}) {
            QSignalSpy spy(host.player(), &ChannelPlayer::framePresented);
            host.seekMs(ms);
            QVERIFY(spy.wait(kWaitMs));
            QImage front;
            QVERIFY(host.captureFrame(0, front));
            QCOMPARE(front.size(), QSize(3840, 2160));
            QCOMPARE(frameNumber(front), ms * kFps / 1000);
            QCOMPARE(a.last.size(), QSize(kFrontWidth, kFrontHeight)); // shown at the window's
        }
    }

    // A pair plays as one recording: after a seek both channels show the picture of that time,
    // and whenever both get a new picture in one presentation, the two are of the same instant.
    // Rows: pairs placed by creation times or by the names' start, at rates 1.0 and 2.0.
    void pairPlaysInSync_data() {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("rear");
        QTest::addColumn<int>("hintMs");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("rearStartMs");
        const struct {
            const char* name;
            const char* front;
            const char* rear;
            int hintMs;
            int rearStartMs;
        } pairs[] = {
            {"same start", "pair_F.mp4", "pair_R.mp4", 0, 0},
            {"rear 1 s late", "late_F.mp4", "late_R.mp4", 0, kRearLateMs},
            // The files' own times win over a start the names get wrong.
            {"rear 1 s late, names say 2 s", "late_F.mp4", "late_R.mp4", 2000, kRearLateMs},
            {"no creation times, names say 1 s", "bare_F.mp4", "bare_R.mp4", kRearLateMs,
             kRearLateMs},
        };
        for (const auto& pair : pairs) {
            for (const double rate : {1.0, 2.0}) {
                QTest::addRow("%s at %.1f", pair.name, rate)
                    << QString(pair.front) << QString(pair.rear) << pair.hintMs << rate
                    << pair.rearStartMs;
            }
        }
    }
    void pairPlaysInSync() {
        QFETCH(QString, front);
        QFETCH(QString, rear);
        QFETCH(int, hintMs);
        QFETCH(double, rate);
        QFETCH(int, rearStartMs);
        EngineOptions options;
        options.withSound = false;
        const RecordingFiles files{path(front.toUtf8().constData()).toStdString(),
                                   path(rear.toUtf8().constData()).toStdString(),
                                   hintMs * kUsPerMs};
        EngineOpening opening = PlaybackEngine::open(files, options);
        QVERIFY(opening.engine);
        QVERIFY(opening.rearError.empty());
        PlaybackEngine& engine = *opening.engine;
        QCOMPARE(engine.videoStreamCount(), 2);
        QCOMPARE(engine.durationUs(), kSeconds * kUsPerSecond);
        QCOMPARE(engine.channelStartUs(1), rearStartMs * kUsPerMs);
        engine.setRate(rate);
        for (const int ms : {1550, 0, 2200, 1000}) {
            // Paused, a seek shows the picture of that time on both channels; a rear that
            // starts later shows nothing yet.
            engine.pause();
            engine.seek(ms * kUsPerMs);
            const bool rearBegun = ms >= rearStartMs;
            std::array<std::optional<int>, kMaxVideoStreams> first;
            QElapsedTimer timer;
            timer.start();
            while ((!first[0] || (rearBegun && !first[1])) && timer.elapsed() < kWaitMs) {
                const auto shown = engine.present();
                for (std::size_t ch = 0; ch < kMaxVideoStreams; ++ch) {
                    if (shown[ch] && !first[ch]) {
                        first[ch] = frameNumber(*shown[ch]);
                    }
                }
                QThread::msleep(2);
            }
            QVERIFY2(first[0], QByteArray::number(ms));
            QCOMPARE(*first[0], ms * kFps / 1000);
            QCOMPARE(first[1].has_value(), rearBegun);
            if (rearBegun) {
                QCOMPARE(*first[1], ms * kFps / 1000);
            }

            // Played on, whenever both get a new picture at once the two are of one instant.
            engine.play();
            int together = 0;
            while (together < 3 && timer.elapsed() < 2 * kWaitMs &&
                   engine.positionUs() < engine.durationUs()) {
                const auto shown = engine.present();
                if (shown[0] && shown[1]) {
                    QCOMPARE(frameNumber(*shown[1]), frameNumber(*shown[0]));
                    ++together;
                }
                QThread::msleep(2);
            }
            QVERIFY2(together >= 3, QByteArray::number(together));
        }
    }

    // Through the player host: one recording with two picture streams, its length the front
    // file's, mirror and brightness per channel, a black rear window before the rear starts.
    void pairOpensAsOneRecording() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(path("late_F.mp4").toStdString(), path("late_R.mp4").toStdString(), 0));
        QCOMPARE(host.videoStreamCount(), 2);
        QCOMPARE(host.durationMs(), kSeconds * 1000);
        ChannelPlayer& p = *host.player();
        QCOMPARE(p.channelStart(1), kRearLateMs * kHnsPerMs);
        QVERIFY(p.decoderOfChannel(2) != nullptr);
        QSignalSpy shown(&p, &ChannelPlayer::framePresented);
        host.seekMs(1200);
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, kWaitMs);
        QImage plain, mirrored, frontBefore, frontAfter;
        QVERIFY(host.captureFrame(1, plain));
        QVERIFY(host.captureFrame(0, frontBefore));
        p.setMirror(2, true);
        host.setBrightness(2, 120);
        QVERIFY(host.captureFrame(1, mirrored));
        QVERIFY(host.captureFrame(0, frontAfter));
        QVERIFY(qGray(mirrored.pixel(0, 40)) > qGray(plain.pixel(127, 40)));
        QCOMPARE(frontAfter, frontBefore); // the front is left as it was

        // Before the rear starts its window is black and it has nothing to capture.
        QSignalSpy spy(&p, &ChannelPlayer::framePresented);
        host.seekMs(500);
        QVERIFY(b.last.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, kWaitMs);
        QImage none;
        QVERIFY(!host.captureFrame(1, none));
        QVERIFY(b.last.isNull());
        QCOMPARE(frameNumber(a.last), 5);
    }

    // A rear file that cannot be played leaves the front to play alone, with its own sound;
    // the rear window stays black. Sound comes from the front file, else from the rear.
    void pairWithoutAPlayableRear_data() {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("rear");
        QTest::addColumn<int>("streams");
        QTest::addColumn<bool>("sound");
        QTest::newRow("rear missing") << "pair_F.mp4"
                                      << "missing.mp4" << 1 << true;
        QTest::newRow("rear garbage") << "pair_F.mp4"
                                      << "garbage.mp4" << 1 << true;
        QTest::newRow("rear sound only") << "pair_F.mp4"
                                         << "sound.wav" << 1 << true;
        QTest::newRow("sound in the front") << "pair_F.mp4"
                                            << "pair_R.mp4" << 2 << true;
        QTest::newRow("sound in the rear") << "bare_F.mp4"
                                           << "bare_R.mp4" << 2 << true;
        QTest::newRow("no sound at all") << "bare_F.mp4"
                                         << "missing.mp4" << 1 << false;
    }
    void pairWithoutAPlayableRear() {
        QFETCH(QString, front);
        QFETCH(QString, rear);
        QFETCH(int, streams);
        QFETCH(bool, sound);
        const RecordingFiles files{path(front.toUtf8().constData()).toStdString(),
                                   path(rear.toUtf8().constData()).toStdString(), 0};
        EngineOpening opening = PlaybackEngine::open(files, EngineOptions{});
        QVERIFY(opening.engine);
        QCOMPARE(opening.videoStreams, streams);
        QCOMPARE(opening.rearError.empty(), streams == 2);
        QCOMPARE(opening.engine->hasSound(), sound);
        opening.engine.reset();

        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(host.open(files.front, files.rear, 0));
        QCOMPARE(host.videoStreamCount(), streams);
        QCOMPARE(host.player()->rearError().empty(), streams == 2);
        QCOMPARE(host.durationMs(), kSeconds * 1000);
        QCOMPARE(host.player()->play(), S_OK);
        QTRY_VERIFY_WITH_TIMEOUT(a.shown > 3, kWaitMs);
        QCOMPARE(b.last.isNull(), streams == 1);
        QCOMPARE(host.player()->decoderOfChannel(2) == nullptr, streams == 1);
    }

    void pairWithoutAPlayableFrontDoesNotOpen() {
        FakeSink a, b;
        PlayerHost host;
        host.initialise(&a, &b);
        QVERIFY(!host.open(path("missing.mp4").toStdString(), path("pair_R.mp4").toStdString(), 0));
        QVERIFY(!host.state().has_value());
    }

    // A pair's drive data come from the front file when it carries them, else from the rear,
    // moved to where the rear starts on the recording's clock.
    void pairDriveDataFromWhicheverFileCarriesThem() {
        const std::string pairFront = path("pair_F.mp4").toStdString();
        const auto frontAlone = loadRecordingDriveData(pairFront, kSeconds);
        const auto fromFront = loadRecordingDriveData(
            RecordingFiles{pairFront, path("pair_R.mp4").toStdString(), 0}, kSeconds, nullptr, 0);
        QVERIFY(frontAlone.data.maxSpeed > 0);
        QCOMPARE(fromFront.data.fixes, frontAlone.data.fixes);

        const std::string bareRear = path("bare_R.mp4").toStdString();
        const auto rearAlone = loadRecordingDriveData(bareRear, kSeconds);
        QVERIFY(rearAlone.data.fixes.at(0) != kivo::drivedata::GpsFix{});
        const auto fromRear =
            loadRecordingDriveData(RecordingFiles{path("bare_F.mp4").toStdString(), bareRear, 0},
                                   kSeconds, nullptr, kRearLateMs);
        QCOMPARE(fromRear.data.fixes.at(0), kivo::drivedata::GpsFix{});
        QCOMPARE(fromRear.data.fixes.at(1), rearAlone.data.fixes.at(0));
        QCOMPARE(fromRear.data.fixes.at(2), rearAlone.data.fixes.at(1));
    }

    void videoViewTakesFocusFromTheLeftButton() {
        QWidget window;
        CTesVideoView view("Video window 1", &window);
        view.resize(64, 36);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseDClick(&view, Qt::RightButton);
        QVERIFY(!view.hasFocus());
        QTest::mouseClick(&view, Qt::LeftButton);
        QVERIFY(!view.hasFocus());
        QTest::mouseDClick(&view, Qt::LeftButton);
        QVERIFY(view.hasFocus());
    }

    void videoViewIsBlackUntilAPictureComes() {
        CTesVideoView view("Video window 1");
        view.resize(64, 36);
        QCOMPARE(view.grab().toImage().pixel(10, 10), qRgb(0, 0, 0));
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        view.showFrame(red);
        QCOMPARE(view.grab().toImage().pixel(60, 30), qRgb(255, 0, 0)); // stretched over it all
        QCOMPARE(view.frameSize(), QSize(64, 36));
        view.clearFrame();
        QCOMPARE(view.grab().toImage().pixel(10, 10), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(PlayerTest)
#include "player_test.moc"
