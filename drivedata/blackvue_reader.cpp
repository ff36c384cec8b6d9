#include "drivedata/blackvue_reader.h"

#include "drivedata/nmea_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kivo::drivedata {
namespace {

constexpr std::uint32_t kGpsTag = fourcc("gps ");
constexpr std::uint32_t kSensorTag = fourcc("3gf ");
constexpr std::size_t kSensorRecordBytes = 10;
constexpr std::size_t kMaxTimeDigits = 15; // Unix ms have 13
constexpr double kSensorUnitsPerG = 10.0;
// The blocks of a recording are a few hundred kilobytes; a bigger box is not one of them.
constexpr std::uint64_t kMaxBoxBytes = 32ull << 20;

bool isBlockTag(std::uint32_t tag) {
    return tag == kGpsTag || tag == kSensorTag;
}

} // namespace

void readBlackVueGpsLines(std::string_view text, LayoutReadings& out) {
    std::int64_t firstMs = -1;
    for (const std::string_view line : textLines(text)) {
        const std::size_t close = line.find(']');
        if (line.empty() || line[0] != '[' || close == line.npos || close > kMaxTimeDigits + 1) {
            continue;
        }
        std::int64_t ms = 0;
        bool digits = close > 1;
        for (std::size_t i = 1; i < close; ++i) {
            digits = digits && line[i] >= '0' && line[i] <= '9';
            ms = ms * 10 + (line[i] - '0');
        }
        if (!digits) {
            continue;
        }
        if (firstMs < 0) {
            firstMs = ms;
        }
        const std::int64_t t = ms - firstMs;
        if (t < 0 || t > std::int64_t{kMaxDurationSeconds} * 1000) {
            continue;
        }
        const std::size_t before = out.readings.size();
        addNmeaAt(line.substr(close + 1), static_cast<std::uint32_t>(t), true, out);
        for (std::size_t i = before; i < out.readings.size(); ++i) {
            out.readings[i].utcMs = ms;
        }
    }
}

void readBlackVueSensor(std::span<const std::uint8_t> data, LayoutReadings& out) {
    std::size_t at = 0;
    for (; at + kSensorRecordBytes <= data.size(); at += kSensorRecordBytes) {
        const auto* p = data.data() + at;
        if (std::all_of(p, p + kSensorRecordBytes, [](std::uint8_t b) { return b == 0xFF; })) {
            return;
        }
        DriveReading r;
        r.timeMs = be32(p);
        r.hasG = true;
        r.gx = gUnitsFromG(static_cast<std::int16_t>(be16(p + 4)) / kSensorUnitsPerG);
        r.gy = gUnitsFromG(static_cast<std::int16_t>(be16(p + 6)) / kSensorUnitsPerG);
        r.gz = gUnitsFromG(static_cast<std::int16_t>(be16(p + 8)) / kSensorUnitsPerG);
        out.readings.push_back(r);
    }
    out.note("the G-sensor block ends without its end mark (truncated)");
}

void readBlackVueBlocks(std::span<const std::uint8_t> payload, LayoutReadings& out) {
    std::size_t at = 0;
    while (payload.size() - at >= 8) {
        const std::uint32_t length = be32(payload.data() + at);
        const std::uint32_t tag = be32(payload.data() + at + 4);
        if (!isBlockTag(tag)) {
            return; // the rest of the box is filler
        }
        std::span<const std::uint8_t> data = payload.subspan(at + 8);
        if (length > data.size()) {
            out.note("a BlackVue block runs past its box (truncated)");
        } else {
            data = data.first(length);
        }
        if (tag == kGpsTag) {
            readBlackVueGpsLines(
                std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), out);
        } else {
            readBlackVueSensor(data, out);
        }
        at += 8 + data.size();
    }
    if (at < payload.size()) {
        out.note("a BlackVue block header is cut short (truncated)");
    }
}

std::optional<Mp4Box> blackVueBox(const ByteSource& source, const Mp4File& file) {
    for (const Mp4Box& b : file.top) {
        if (b.type != fourcc("free") || b.payloadSize() < 8) {
            continue;
        }
        const auto head = source.bytes(b.payloadOffset(), 8);
        if (head.size() == 8 && isBlockTag(be32(head.data() + 4))) {
            return b;
        }
    }
    return std::nullopt;
}

LayoutReadings readBlackVue(const ByteSource& source, const Mp4Box& box) {
    LayoutReadings out;
    out.layout = "BlackVue";
    if (box.payloadSize() > kMaxBoxBytes) {
        out.note("the BlackVue box is too big to be real");
        return out;
    }
    readBlackVueBlocks(source.bytes(box.payloadOffset(), box.payloadSize()), out);
    return out;
}

} // namespace kivo::drivedata
