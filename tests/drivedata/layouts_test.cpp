#include "drivedata/blackvue_reader.h"
#include "drivedata/distance.h"
#include "drivedata/foreign_layouts.h"
#include "drivedata/nmea_reader.h"
#include "drivedata/novatek_reader.h"
#include "drivedata/side_files.h"
#include "tests/support/temp_folder.h"
#include "tools/samplegen/layout_writer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kivo::drivedata {
namespace {

using samplegen::Bytes;

std::string asText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::vector<DriveReading> fixesOf(const LayoutReadings& r) {
    std::vector<DriveReading> out;
    for (const DriveReading& d : r.readings) {
        if (d.hasFix) {
            out.push_back(d);
        }
    }
    return out;
}

// ---- The tables from readings -------------------------------------------------------------

TEST(DriveReadings, SameSecondKeepsTheLastAndCountsEveryStep) {
    std::vector<DriveReading> r(4);
    r[0] = {100, true, {37.5, 127.0}, 36.0};
    r[1] = {600, true, {37.501, 127.0}, 45.5};
    r[2].timeMs = 900;
    r[2].hasG = true;
    r[2].gz = 128; // 2 g
    r[3] = {1200, true, {37.502, 127.0}, 9.99};
    const DriveData d = loadDriveReadings(2, r);
    EXPECT_EQ(d.fixes[0], (GpsFix{37.501, 127.0}));
    EXPECT_EQ(d.speedKmh[0], 45);
    EXPECT_EQ(d.speedKmh[1], 9);
    EXPECT_EQ(d.gSamples[0].z, 128);
    // Drawn like byte readings: 128 is past 30, so every magnitude is divided by 128 / 30.
    EXPECT_EQ(d.gMagnitude[0], 32);
    EXPECT_NEAR(d.totalDistance,
                fixDistanceMetres({37.5, 127.0}, {37.501, 127.0}) +
                    fixDistanceMetres({37.501, 127.0}, {37.502, 127.0}),
                1e-9);
    EXPECT_EQ(d.maxSpeed, 45);
    EXPECT_EQ(d.averageSpeed, (36 + 45 + 9) / 3);
}

TEST(DriveReadings, ReadingsOutOfOrderAreTakenInTimeOrder) {
    std::vector<DriveReading> r(2);
    r[0] = {800, true, {1.0, 2.0}, 10.0};
    r[1] = {200, true, {3.0, 4.0}, 20.0};
    const DriveData d = loadDriveReadings(1, r);
    EXPECT_EQ(d.fixes[0], (GpsFix{1.0, 2.0}));
}

TEST(DriveReadings, AClaimedDurationIsCappedAtADay) {
    const DriveData d = loadDriveReadings(2'000'000'000, {});
    EXPECT_EQ(d.durationSeconds, kMaxDurationSeconds);
    EXPECT_EQ(d.speedKmh.size(), static_cast<std::size_t>(kMaxDurationSeconds) + 1);
    EXPECT_FALSE(loadDriveReadings(0, {}).hasTables());
}

// ---- NMEA ----------------------------------------------------------------------------------

struct SentenceCase {
    const char* line;
    bool parsed;
    bool valid;
    double latitude;
    double longitude;
    double speedKmh;
};

class NmeaSentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(NmeaSentences, AreReadByTheirFields) {
    const SentenceCase& c = GetParam();
    const auto s = parseNmeaSentence(c.line);
    ASSERT_EQ(s.has_value(), c.parsed);
    if (!s) {
        return;
    }
    EXPECT_EQ(s->valid, c.valid);
    if (c.valid) {
        EXPECT_NEAR(s->fix.latitude, c.latitude, 1e-7);
        EXPECT_NEAR(s->fix.longitude, c.longitude, 1e-7);
    }
    EXPECT_NEAR(s->speedKmh, c.speedKmh, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NmeaSentences,
    testing::Values(SentenceCase{"$GPRMC,123519,A,3730.0101,N,12647.3599,E,022.4,084.4,050413,,,A",
                                 true, true, 37.500168333, 126.789331667, 22.4 * 1.852},
                    SentenceCase{"$GNRMC,123519.50,A,3351.0000,S,15112.0000,W,0.0,,050413,,,A",
                                 true, true, -33.85, -151.2, 0.0},
                    SentenceCase{"$GPRMC,123519,V,,,,,,,050413,,,N", true, false, 0, 0, 0.0},
                    SentenceCase{"$GPGGA,123519,3730.0101,N,12647.3599,E,1,08,0.9,545.4,M,46.9,M,,",
                                 true, true, 37.500168333, 126.789331667, -1.0},
                    SentenceCase{"$GPGGA,123519,3730.0101,N,12647.3599,E,0,00,,,M,,M,,", true,
                                 false, 0, 0, -1.0},
                    // A damaged checksum, another sentence, no sentence at all.
                    SentenceCase{
                        "$GPRMC,123519,A,3730.0101,N,12647.3599,E,022.4,084.4,050413,,,A*00", false,
                        false, 0, 0, 0},
                    SentenceCase{"$GPGSV,3,1,11,03,03,111,00", false, false, 0, 0, 0},
                    SentenceCase{"hello", false, false, 0, 0, 0}));

TEST(NmeaLines, AreTimedByTheirOwnClockAcrossMidnight) {
    const std::string text =
        samplegen::rmcSentence(23, 59, 59, 0, 37.5, 127.0, 10.0, 5, 4, 13) + "\r\n" +
        "$GPGSV,3,1,11\r\n" + samplegen::rmcSentence(0, 0, 0, 500, 37.501, 127.0, 20.0, 6, 4, 13) +
        "\r\n" + samplegen::rmcSentence(0, 0, 2, 0, 37.502, 127.0, 0.0, 6, 4, 13) + "\n";
    const LayoutReadings r = readNmeaLines(text);
    ASSERT_EQ(r.readings.size(), 3u);
    EXPECT_EQ(r.readings[0].timeMs, 0u);
    EXPECT_EQ(r.readings[1].timeMs, 1500u);
    EXPECT_EQ(r.readings[2].timeMs, 3000u);
    EXPECT_NEAR(r.readings[1].speedKmh, 37.04, 1e-9);
    EXPECT_EQ(r.readings[1].utcMs, 1365206400500LL); // 2013-04-06 00:00:00.500 UTC
}

TEST(NmeaLines, GgaAloneGetsSpeedsFromTheFixes) {
    const std::string text = "$GPGGA,120000,3730.0000,N,12700.0000,E,1,08,0.9,5,M,4,M,,\n"
                             "$GPGGA,120002,3730.0600,N,12700.0000,E,1,08,0.9,5,M,4,M,,\n";
    const LayoutReadings r = readNmeaLines(text);
    ASSERT_EQ(r.readings.size(), 2u);
    const double metres = fixDistanceMetres({37.5, 127.0}, {37.501, 127.0});
    EXPECT_NEAR(r.readings[1].speedKmh, metres / 2 * 3.6, 1e-9);
    EXPECT_EQ(r.readings[0].speedKmh, 0.0);
}

// ---- Novatek -------------------------------------------------------------------------------

samplegen::NovatekFix novatekFix(char status = 'A') {
    samplegen::NovatekFix f;
    f.hour = 12;
    f.minute = 35;
    f.second = 19;
    f.year2 = 13;
    f.month = 4;
    f.day = 5;
    f.status = status;
    f.latitudeDdmm = 3730.0101f;
    f.longitudeDdmm = 12647.3599f;
    f.ew = 'W';
    f.knots = 22.4f;
    f.accel[0] = 256;
    f.accel[1] = -128;
    f.accel[2] = 512;
    return f;
}

class NovatekBlocks : public testing::TestWithParam<int> {};

TEST_P(NovatekBlocks, FieldsAtEitherPlace) {
    const auto r = readNovatekBlock(samplegen::novatekBlock(novatekFix(), GetParam()), 3000);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->hasFix);
    EXPECT_EQ(r->timeMs, 3000u);
    // Float DDMM.MMMM keeps about 7 digits.
    EXPECT_NEAR(r->fix.latitude, 37.500168, 2e-6);
    EXPECT_NEAR(r->fix.longitude, -126.789332, 2e-5);
    EXPECT_NEAR(r->speedKmh, 22.4 * 1.852, 1e-5);
    EXPECT_EQ(r->utcMs, 1365165319000LL); // 2013-04-05 12:35:19 UTC
    EXPECT_EQ(r->gx, 64);
    EXPECT_EQ(r->gy, -32);
    EXPECT_EQ(r->gz, 128);
}
INSTANTIATE_TEST_SUITE_P(Firmware, NovatekBlocks, testing::Values(0, 4));

TEST(NovatekBlock, VoidStatusKeepsTheAccelerometerOnly) {
    const auto r = readNovatekBlock(samplegen::novatekBlock(novatekFix('V')), 0);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->hasFix);
    EXPECT_TRUE(r->hasG);
    Bytes foreign = samplegen::novatekBlock(novatekFix());
    foreign[5] = 'x';
    EXPECT_FALSE(readNovatekBlock(foreign, 0));
    EXPECT_FALSE(readNovatekBlock(Bytes(foreign.begin(), foreign.begin() + 40), 0));
}

// Blocks in the media data after a small video track; with or without the index box.
Bytes novatekRecording(int seconds, bool indexBox, std::uint32_t claimedCount = 0) {
    samplegen::Mp4Spec spec;
    samplegen::TrackSpec video;
    video.sampleEntry = samplegen::plainSampleEntry("avc1");
    video.samples.assign(static_cast<std::size_t>(seconds), Bytes(300, 0x55));
    video.durations.assign(static_cast<std::size_t>(seconds), 1000);
    spec.tracks.push_back(video);
    std::vector<std::uint32_t> sizes;
    for (int s = 0; s < seconds; ++s) {
        samplegen::NovatekFix f = novatekFix();
        f.second = s;
        f.latitudeDdmm = 3730.0f + static_cast<float>(s) * 0.06f;
        const Bytes block = samplegen::novatekBlock(f);
        sizes.push_back(static_cast<std::uint32_t>(block.size()));
        spec.extraMedia.insert(spec.extraMedia.end(), block.begin(), block.end());
    }
    if (indexBox) {
        spec.movieBoxes = [=](std::uint64_t at) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
            for (const std::uint32_t size : sizes) {
                list.emplace_back(static_cast<std::uint32_t>(at), size);
                at += size;
            }
            Bytes box = samplegen::novatekGpsBox(list);
            if (claimedCount != 0) {
                box[12] = static_cast<std::uint8_t>(claimedCount >> 24);
                box[13] = static_cast<std::uint8_t>(claimedCount >> 16);
                box[14] = static_cast<std::uint8_t>(claimedCount >> 8);
                box[15] = static_cast<std::uint8_t>(claimedCount);
            }
            return std::vector<Bytes>{box};
        };
    }
    return samplegen::writeMp4(spec);
}

class NovatekFiles : public testing::TestWithParam<bool> {};

TEST_P(NovatekFiles, IndexedOrScannedBlocksFillTheTables) {
    test::TempFolder folder;
    const std::string path =
        folder.write("NO20130405-123519.MP4", asText(novatekRecording(3, GetParam())));
    const LayoutReadings r = readForeignDriveData(path);
    EXPECT_EQ(r.layout, "Novatek freeGPS");
    EXPECT_EQ(r.problem, "");
    const DriveData d = loadDriveReadings(3, r.readings);
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(d.fixes[s].latitude, 37.5 + s * 0.001, 2e-6);
        EXPECT_EQ(d.speedKmh[s], 41); // 22.4 knots
        EXPECT_EQ(d.gSamples[s].z, 128);
    }
}
INSTANTIATE_TEST_SUITE_P(IndexBox, NovatekFiles, testing::Bool());

TEST(NovatekFile, DamagedIndexAndTruncatedFilesGiveWhatIsThere) {
    test::TempFolder folder;
    // An index box claiming four billion blocks.
    LayoutReadings r = readForeignDriveData(
        folder.write("count.mp4", asText(novatekRecording(3, true, 0xFFFFFFF0u))));
    EXPECT_EQ(fixesOf(r).size(), 3u);
    EXPECT_NE(r.problem, "");
    // The file cut inside the last block: the index still lists it.
    Bytes cut = novatekRecording(3, true);
    r = readForeignDriveData(folder.write("whole.mp4", asText(cut)));
    EXPECT_EQ(r.problem, "");
    const auto moov = asText(cut).find("moov") - 4;
    Bytes withoutEnd(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(moov) - 100);
    withoutEnd.insert(withoutEnd.end(), cut.begin() + static_cast<std::ptrdiff_t>(moov), cut.end());
    r = readForeignDriveData(folder.write("cut.mp4", asText(withoutEnd)));
    EXPECT_LE(fixesOf(r).size(), 3u);
    EXPECT_NE(r.problem, "");
}

// ---- BlackVue ------------------------------------------------------------------------------

std::string blackVueGps() {
    return "[1365165319000]" + samplegen::rmcSentence(12, 35, 19, 0, 37.5, 127.0, 10.0, 5, 4, 13) +
           "\n[1365165319500]$GPGGA,123519.5,3730.0,N,12700.0,E,1,08,0.9,5,M,4,M,,\n" +
           "[1365165321000]" +
           samplegen::rmcSentence(12, 35, 21, 0, 37.501, 127.0, 20.0, 5, 4, 13) + "\n";
}

TEST(BlackVueBlocks, GpsLinesAndGRecords) {
    const Bytes box =
        samplegen::blackVueFreeBox(blackVueGps(), {{500, {10, -5, 20}}, {1500, {0, 0, 10}}});
    LayoutReadings r;
    readBlackVueBlocks(std::span(box).subspan(8), r);
    EXPECT_EQ(r.problem, "");
    const auto fixes = fixesOf(r);
    ASSERT_EQ(fixes.size(), 2u); // the GGA line is left to the RMC ones
    EXPECT_EQ(fixes[0].timeMs, 0u);
    EXPECT_EQ(fixes[1].timeMs, 2000u);
    EXPECT_EQ(fixes[1].utcMs, 1365165321000LL);
    EXPECT_NEAR(fixes[1].speedKmh, 37.04, 1e-9);
    ASSERT_EQ(r.readings.size(), 4u);
    const DriveReading& g = r.readings[2];
    EXPECT_EQ(g.timeMs, 500u);
    EXPECT_EQ(g.gx, 64);
    EXPECT_EQ(g.gy, -32);
    EXPECT_EQ(g.gz, 128);
}

TEST(BlackVueBlocks, TruncatedBlocksAreReadUpToTheCut) {
    const Bytes box =
        samplegen::blackVueFreeBox(blackVueGps(), {{500, {10, -5, 20}}, {1500, {0, 0, 10}}});
    for (std::size_t keep = 9; keep < box.size(); keep += 37) {
        LayoutReadings r;
        readBlackVueBlocks(std::span(box).subspan(8, keep - 8), r);
        EXPECT_LE(r.readings.size(), 4u);
        if (keep < box.size() - 10) {
            EXPECT_NE(r.problem, "") << keep;
        }
    }
}

Bytes gpmfFixture() {
    samplegen::TrackSpec data;
    data.handler = "meta";
    data.sampleEntry = samplegen::plainSampleEntry("gpmd");
    for (int s = 0; s < 3; ++s) {
        data.samples.push_back(samplegen::gpmfPayload({{37.5, 127.0, 10.0}, {37.5001, 127.0, 10.0}},
                                                      "130405120000.000", 3,
                                                      {{0, 0, 9.8}, {0, 9.8, 0}}));
        data.durations.push_back(1000);
    }
    samplegen::Mp4Spec spec;
    spec.tracks.push_back(data);
    return samplegen::writeMp4(spec);
}

Bytes blackVueFixture() {
    samplegen::Mp4Spec spec;
    samplegen::TrackSpec video;
    video.sampleEntry = samplegen::plainSampleEntry("avc1");
    video.samples.assign(3, Bytes(100, 1));
    video.durations.assign(3, 1000);
    spec.tracks.push_back(video);
    spec.topBoxes.push_back(samplegen::blackVueFreeBox(blackVueGps(), {{2100, {0, 10, 0}}}));
    return samplegen::writeMp4(spec);
}

Bytes nmeaTrackFixture() {
    samplegen::Mp4Spec spec;
    samplegen::TrackSpec text;
    text.handler = "text";
    text.sampleEntry = samplegen::plainSampleEntry("tx3g");
    for (int s = 0; s < 3; ++s) {
        text.samples.push_back(samplegen::textSample(
            samplegen::rmcSentence(12, 0, s, 0, 37.5, 127.0, 27.0, 5, 4, 13)));
        text.durations.push_back(1000);
    }
    spec.tracks.push_back(text);
    return samplegen::writeMp4(spec);
}

TEST(BlackVueFile, IsFoundByItsFreeBox) {
    test::TempFolder folder;
    const LayoutReadings r =
        readForeignDriveData(folder.write("20130405_123519_NF.mp4", asText(blackVueFixture())));
    EXPECT_EQ(r.layout, "BlackVue");
    const DriveData d = loadDriveReadings(3, r.readings);
    EXPECT_EQ(d.speedKmh[0], 18);
    EXPECT_EQ(d.speedKmh[2], 37);
    EXPECT_EQ(d.gSamples[2].y, 64);
}

// ---- NMEA in a text track, side files ------------------------------------------------------

TEST(NmeaTrack, SamplesAreTimedByTheTrack) {
    samplegen::Mp4Spec spec;
    samplegen::TrackSpec text;
    text.handler = "text";
    text.sampleEntry = samplegen::plainSampleEntry("tx3g");
    text.timescale = 90000;
    for (int s = 0; s < 3; ++s) {
        text.samples.push_back(samplegen::textSample(
            samplegen::rmcSentence(12, 0, s, 0, -37.5 - s * 0.001, -58.0, 27.0, 5, 4, 13, "GN")));
        text.durations.push_back(90000);
    }
    text.samples.push_back(samplegen::textSample("no fix"));
    text.durations.push_back(90000);
    spec.tracks.push_back(text);
    test::TempFolder folder;
    const LayoutReadings r =
        readForeignDriveData(folder.write("clip.mov", asText(samplegen::writeMp4(spec))));
    EXPECT_EQ(r.layout, "NMEA text track");
    ASSERT_EQ(r.readings.size(), 3u);
    EXPECT_EQ(r.readings[2].timeMs, 2000u);
    const DriveData d = loadDriveReadings(3, r.readings);
    EXPECT_NEAR(d.fixes[1].latitude, -37.501, 1e-7);
    EXPECT_NEAR(d.fixes[1].longitude, -58.0, 1e-7);
    EXPECT_EQ(d.speedKmh[1], 50); // 27 knots
}

TEST(SideFiles, GpxTrackPointsWithTimes) {
    const LayoutReadings r =
        readGpx("<?xml version=\"1.0\"?><gpx><trk><trkseg>"
                "<trkpt lat=\"37.5\" lon=\"127.0\"><time>2013-04-05T12:35:19Z</time></trkpt>"
                "<trkpt lat=\"37.501\" lon=\"127.0\"><time>2013-04-05T12:35:20.500Z</time></trkpt>"
                "<trkpt lat=\"37.502\" lon=\"127.0\"><time>2013-04-05T12:35:21Z</time>"
                "<speed>12.5</speed></trkpt>"
                "<trkpt lat=\"37.503\" lon=\"127.0\"></trkpt>"
                "</trkseg></trk></gpx>");
    ASSERT_EQ(r.readings.size(), 3u);
    EXPECT_NE(r.problem, ""); // the point without a time
    EXPECT_EQ(r.readings[1].timeMs, 1500u);
    EXPECT_EQ(r.readings[0].utcMs, 1365165319000LL);
    const double metres = fixDistanceMetres({37.5, 127.0}, {37.501, 127.0});
    EXPECT_NEAR(r.readings[1].speedKmh, metres / 1.5 * 3.6, 1e-9);
    EXPECT_NEAR(r.readings[2].speedKmh, 45.0, 1e-9);
}

TEST(SideFiles, BrokenOrHostileGpxGivesAMessage) {
    EXPECT_NE(readGpx("<gpx><trk>").problem, "");
    EXPECT_NE(readGpx(std::string(100000, '<')).problem, "");
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    EXPECT_NE(readGpx(deep).problem, "");
}

TEST(SideFiles, SrtCuesInBothForms) {
    const LayoutReadings r =
        readSrt("1\r\n00:00:00,000 --> 00:00:01,000\r\n"
                "F/2.8, SS 1000 [latitude: 37.5] [longitude: 127.0]\r\n\r\n"
                "2\n00:00:01,000 --> 00:00:02,000\nGPS(127.0000,37.5010,35)\n\n"
                "3\n00:00:0x,000 --> 00:00:03,000\nGPS(127.0,37.502,35)\n\n"
                "4\n00:00:03,000 --> 00:00:04,000\nplain words\n");
    ASSERT_EQ(r.readings.size(), 2u);
    EXPECT_EQ(r.readings[1].timeMs, 1000u);
    EXPECT_EQ(r.readings[1].fix, (GpsFix{37.501, 127.0}));
    EXPECT_NEAR(r.readings[1].speedKmh, fixDistanceMetres({37.5, 127.0}, {37.501, 127.0}) * 3.6,
                1e-9);
}

TEST(SideFiles, AreFoundBesideTheRecordingByItsBaseName) {
    test::TempFolder folder;
    const std::string recording = folder.write("20130405_123519_E1.avi", "RIFF not an MP4");
    EXPECT_EQ(readForeignDriveData(recording).layout, "");
    EXPECT_EQ(readSideFiles(recording).layout, "");
    folder.write("20130405_123519_E1.SRT", "1\n00:00:00,000 --> 00:00:01,000\nGPS(127,37.5,1)\n");
    EXPECT_EQ(readSideFiles(recording).layout, "SRT side file");
    folder.write("20130405_123519_E1.nmea",
                 samplegen::rmcSentence(12, 0, 0, 0, 37.5, 127.0, 1.0, 5, 4, 13) + "\n");
    const LayoutReadings r = readSideFiles(recording);
    EXPECT_EQ(r.layout, "NMEA side file");
    EXPECT_EQ(r.readings.size(), 1u);
}

} // namespace
} // namespace kivo::drivedata

namespace kivo::drivedata {
namespace {

// ---- Every layout, cut short or with bytes flipped -----------------------------------------

struct DamageCase {
    const char* layout;
    Bytes (*file)();
};
// Readable test names instead of the case's bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.layout;
}

class DamagedLayouts : public testing::TestWithParam<DamageCase> {};

// Whatever the damage: no crash, no hang, no more readings than the whole file has, and the
// tables can be made from what was read.
TEST_P(DamagedLayouts, GiveWhatCanBeRead) {
    const Bytes whole = GetParam().file();
    test::TempFolder folder;
    const LayoutReadings intact = readForeignDriveData(folder.write("whole.mp4", asText(whole)));
    ASSERT_EQ(intact.layout, GetParam().layout);
    ASSERT_EQ(intact.problem, "");
    std::uint32_t seed = 1;
    for (std::size_t step = 0; step < 60; ++step) {
        Bytes damaged = whole;
        if (step % 2 == 0) {
            damaged.resize(whole.size() * step / 60);
        } else {
            for (int flips = 0; flips < 8; ++flips) {
                seed = seed * 1103515245u + 12345u;
                damaged[(seed >> 8) % damaged.size()] ^= static_cast<std::uint8_t>(seed >> 24 | 1);
            }
        }
        const LayoutReadings r = readForeignDriveData(folder.write("damaged.mp4", asText(damaged)));
        if (step % 2 == 0) {
            EXPECT_LE(r.readings.size(), intact.readings.size()) << step;
        }
        const DriveData d = loadDriveReadings(3, r.readings);
        EXPECT_EQ(d.speedKmh.size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DamagedLayouts,
    testing::Values(DamageCase{"GoPro GPMF", gpmfFixture},
                    DamageCase{"Novatek freeGPS", [] { return novatekRecording(3, true); }},
                    DamageCase{"Novatek freeGPS", [] { return novatekRecording(3, false); }},
                    DamageCase{"BlackVue", blackVueFixture},
                    DamageCase{"NMEA text track", nmeaTrackFixture}));

TEST(SideFiles, BlackVueGpsAndSensorFilesBesideTheRecording) {
    test::TempFolder folder;
    const std::string front = folder.touch("Record/20130405_123519_NF.mp4");
    const std::string rear = folder.touch("Record/20130405_123520_NR.mp4");
    EXPECT_EQ(readSideFiles(front, rear).layout, "");
    // The rear's, while the front has none.
    folder.write("Record/20130405_123520_NR.3gf",
                 asText(samplegen::blackVueSensorRecords({{1500, {0, 10, 0}}})));
    LayoutReadings r = readSideFiles(front, rear);
    EXPECT_EQ(r.layout, "BlackVue side files");
    ASSERT_EQ(r.readings.size(), 1u);
    EXPECT_EQ(r.readings[0].gy, 64);
    // The front's own, both read together.
    folder.write("Record/20130405_123519_NF.gps", blackVueGps());
    folder.write("Record/20130405_123519_NF.3GF",
                 asText(samplegen::blackVueSensorRecords({{500, {10, -5, 20}}})));
    r = readSideFiles(front, rear);
    EXPECT_EQ(r.problem, "");
    const DriveData d = loadDriveReadings(3, r.readings);
    EXPECT_EQ(d.speedKmh[0], 18);
    EXPECT_EQ(d.speedKmh[2], 37);
    EXPECT_EQ(d.gSamples[0].x, 64);
    EXPECT_EQ(d.gSamples[1].y, 0); // the rear's G file is not mixed in
    // A G file cut short is read up to the cut and said to be so.
    folder.write("Record/20130405_123519_NF.3GF", std::string(15, '\0'));
    r = readSideFiles(front, rear);
    EXPECT_EQ(fixesOf(r).size(), 2u);
    EXPECT_NE(r.problem, "");
}

} // namespace
} // namespace kivo::drivedata
