#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kivo::samplegen {

// Writers of the drive-data layouts of other cameras, from their public descriptions: for the
// tests (small fixtures) and the benchmarks (whole recordings).

using Bytes = std::vector<std::uint8_t>;

void putBe16(Bytes& out, std::uint32_t v);
void putBe32(Bytes& out, std::uint32_t v);
void putLe32(Bytes& out, std::uint32_t v);
void putText(Bytes& out, const std::string& text);
Bytes box(const char* type, const Bytes& payload);
Bytes concat(std::initializer_list<Bytes> parts);

// One track of an MP4 file: its handler, a whole sample entry box and its samples.
struct TrackSpec {
    std::string handler = "vide"; // four characters
    Bytes sampleEntry;
    std::uint32_t timescale = 1000;
    std::vector<Bytes> samples;
    std::vector<std::uint32_t> durations; // one per sample, track units
};

struct Mp4Spec {
    std::vector<TrackSpec> tracks;
    // Bytes written into the media data after the samples (blocks the index does not list).
    Bytes extraMedia;
    // Boxes written at the top level between the media data and the movie box.
    std::vector<Bytes> topBoxes;
    // Boxes added to the movie box, given the file offset where extraMedia begins.
    std::function<std::vector<Bytes>(std::uint64_t extraMediaOffset)> movieBoxes;
};

// ftyp, mdat (samples of every track, then extraMedia), topBoxes, moov.
Bytes writeMp4(const Mp4Spec& spec);

// A sample entry with just its code and the reference index (data, text or metadata tracks).
Bytes plainSampleEntry(const char* format);

// GPMF: one key-length-value record; nested ones have type 0 and hold records.
Bytes gpmfRecord(const char* key, char type, std::size_t structSize, std::size_t repeat,
                 const Bytes& data);

struct DriveFix {
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
    double speedMs = 0;   // m/s
};
// A payload (DEVC with a GPS5 stream and an ACCL stream) as a camera writes it each second.
Bytes gpmfPayload(const std::vector<DriveFix>& fixes, const std::string& gpsu, int gpsFix,
                  const std::vector<std::array<double, 3>>& accelMs2);

// Novatek: one 'freeGPS ' block (little-endian fields; fieldShift 4 for the later firmware).
struct NovatekFix {
    int hour = 0, minute = 0, second = 0, year2 = 0, month = 0, day = 0;
    char status = 'A';
    char ns = 'N';
    char ew = 'E';
    float latitudeDdmm = 0;  // DDMM.MMMM
    float longitudeDdmm = 0; // DDDMM.MMMM
    float knots = 0;
    float course = 0;
    std::int32_t accel[3] = {0, 0, 0}; // 1/256 g
};
Bytes novatekBlock(const NovatekFix& fix, int fieldShift = 0);
// The 'gps ' box listing blocks at (offset, size).
Bytes novatekGpsBox(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& blocks);

// BlackVue: a 'free' box of tagged blocks: 'gps ' NMEA lines with "[ms]" prefixes, '3gf '
// 10-byte G records ended by ten 0xFF bytes.
struct BlackVueG {
    std::uint32_t ms = 0;
    std::int16_t axis[3] = {0, 0, 0}; // tenths of a g
};
Bytes blackVueFreeBox(const std::string& gpsLines, const std::vector<BlackVueG>& g);
// The '3gf ' block's records with their end mark, as a .3gf side file holds them.
Bytes blackVueSensorRecords(const std::vector<BlackVueG>& g);

// A 3GPP timed-text sample: 16-bit length, then the text.
Bytes textSample(const std::string& text);

// "$GPRMC,..." with its checksum, for a fix at a UTC time.
std::string rmcSentence(int hour, int minute, int second, int millis, double latitude,
                        double longitude, double knots, int day, int month, int year2,
                        const char* talker = "GP");

// Whole recordings in another camera's layout: the tracks of a recording written by
// writeRecording (its own drive-data records taken out) with a drive of the given length in
// the layout, or side files beside it with the same base name.
enum class Layout { Gpmf, Novatek, BlackVue, NmeaTrack, NmeaFile, GpxFile, SrtFile, BlackVueFiles };
// Answers "" or the error.
std::string writeLayoutRecording(const std::string& nativePath, const std::string& outPath,
                                 Layout layout, int seconds);
// "gpmf", "novatek", "blackvue", "nmea-track", "nmea", "gpx", "srt", "blackvue-files"; false
// for others.
bool layoutNamed(const std::string& name, Layout& layout);

} // namespace kivo::samplegen
