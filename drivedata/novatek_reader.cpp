#include "drivedata/novatek_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace kivo::drivedata {
namespace {

constexpr std::string_view kTag = "freeGPS ";
constexpr std::size_t kTagOffset = 4;
constexpr std::size_t kFieldsOffset = 0x10;
constexpr std::size_t kStatusOffset = 0x28;
constexpr std::size_t kLaterFirmwareShift = 4;
constexpr std::size_t kFieldBytes = 0x48 + kLaterFirmwareShift;
constexpr std::uint32_t kMaxBlockBytes = 64 * 1024;
constexpr double kAccelUnitsPerG = 256.0;
// A camera without the index box writes its first block within the first seconds of video.
constexpr std::uint64_t kProbeBytes = 8ull << 20;
constexpr std::size_t kScanChunkBytes = 1 << 20;
constexpr std::uint32_t kMsPerBlock = 1000;

float leFloat(const std::uint8_t* p) {
    const std::uint32_t bits = le32(p);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double ddmm(float value, char hemisphere, double limit) {
    const double v = value;
    const double whole = std::floor(v / 100);
    const double d = whole + (v - whole * 100) / 60;
    if (!std::isfinite(d) || d <= 0 || d > limit) {
        return 0;
    }
    return hemisphere == 'S' || hemisphere == 'W' ? -d : d;
}

bool isTagged(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kTagOffset + kTag.size() &&
           std::memcmp(bytes.data() + kTagOffset, kTag.data(), kTag.size()) == 0;
}

bool statusLetter(std::uint8_t c) {
    return c == 'A' || c == 'V';
}

// Offsets of the blocks inside [begin, end), found by their tag.
void scan(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
          std::vector<std::uint64_t>& found) {
    std::vector<std::uint8_t> chunk(kScanChunkBytes + kTag.size());
    for (std::uint64_t at = begin; at < end; at += kScanChunkBytes) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
        const std::size_t n = source.read(at, std::span(chunk.data(), want));
        const std::string_view text(reinterpret_cast<const char*>(chunk.data()), n);
        for (std::size_t hit = text.find(kTag); hit != text.npos && hit < kScanChunkBytes;
             hit = text.find(kTag, hit + 1)) {
            if (at + hit >= begin + kTagOffset) {
                found.push_back(at + hit - kTagOffset);
            }
        }
        if (n < want) {
            break;
        }
    }
}

std::optional<Mp4Box> mediaData(const Mp4File& file) {
    return findBox(file.top, fourcc("mdat"));
}

// The parts of the media data that no track's index covers: the blocks sit between the
// chunks, so the pictures themselves are never read. All of it when no track is indexed.
std::vector<std::pair<std::uint64_t, std::uint64_t>> unindexed(const Mp4File& file,
                                                               const Mp4Box& mdat) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> used;
    for (const Mp4Track& t : file.tracks) {
        for (const Mp4Sample& s : t.samples) {
            used.emplace_back(s.offset, s.offset + s.size);
        }
    }
    std::sort(used.begin(), used.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
    std::uint64_t at = mdat.payloadOffset();
    const std::uint64_t end = mdat.offset + mdat.size;
    for (const auto& [begin, stop] : used) {
        if (begin > at && begin - at >= kTagOffset + kTag.size()) {
            gaps.emplace_back(at, std::min(begin, end));
        }
        at = std::max(at, stop);
    }
    if (at < end) {
        gaps.emplace_back(at, end);
    }
    return gaps;
}

// Blocks in the unindexed parts, up to limit bytes of them looked at.
std::vector<std::uint64_t> scanUnindexed(const ByteSource& source, const Mp4File& file,
                                         std::uint64_t limit) {
    std::vector<std::uint64_t> found;
    const auto mdat = mediaData(file);
    if (!mdat) {
        return found;
    }
    for (const auto& [begin, end] : unindexed(file, *mdat)) {
        if (limit == 0) {
            break;
        }
        const std::uint64_t stop = begin + std::min(end - begin, limit);
        scan(source, begin, stop, found);
        limit -= stop - begin;
    }
    return found;
}

} // namespace

std::optional<DriveReading> readNovatekBlock(std::span<const std::uint8_t> block,
                                             std::uint32_t timeMs) {
    if (!isTagged(block) || block.size() < kFieldBytes) {
        return std::nullopt;
    }
    const std::size_t shift = statusLetter(block[kStatusOffset]) ? 0
                              : statusLetter(block[kStatusOffset + kLaterFirmwareShift])
                                  ? kLaterFirmwareShift
                                  : SIZE_MAX;
    if (shift == SIZE_MAX) {
        return std::nullopt;
    }
    const std::uint8_t* f = block.data() + kFieldsOffset + shift;
    const auto field = [&](int i) { return static_cast<int>(le32(f + 4 * i)); };
    const std::uint8_t* s = block.data() + kStatusOffset + shift;
    DriveReading r;
    r.timeMs = timeMs;
    const double latitude = ddmm(leFloat(s + 4), static_cast<char>(s[1]), 90);
    const double longitude = ddmm(leFloat(s + 8), static_cast<char>(s[2]), 180);
    if (s[0] == 'A' && latitude != 0 && longitude != 0) {
        r.hasFix = true;
        r.fix = {latitude, longitude};
        const float knots = leFloat(s + 12);
        r.speedKmh = std::isfinite(knots) && knots >= 0 ? knots * kKmhPerKnotSpeed : 0.0;
        r.utcMs =
            utcMilliseconds(2000 + field(3), field(4), field(5), field(0), field(1), field(2), 0);
    }
    const std::uint8_t* a = s + 20;
    r.hasG = true;
    r.gx = gUnitsFromG(static_cast<std::int32_t>(le32(a)) / kAccelUnitsPerG);
    r.gy = gUnitsFromG(static_cast<std::int32_t>(le32(a + 4)) / kAccelUnitsPerG);
    r.gz = gUnitsFromG(static_cast<std::int32_t>(le32(a + 8)) / kAccelUnitsPerG);
    return r;
}

bool hasNovatekBlocks(const ByteSource& source, const Mp4File& file) {
    if (findBox(listBoxes(file.moov, nullptr), kNovatekIndexBox)) {
        return true;
    }
    return !scanUnindexed(source, file, kProbeBytes).empty();
}

LayoutReadings readNovatek(const ByteSource& source, const Mp4File& file) {
    LayoutReadings out;
    out.layout = "Novatek freeGPS";
    std::vector<std::pair<std::uint64_t, std::uint32_t>> blocks;
    if (const auto index = findBox(file.moovChildren, kNovatekIndexBox)) {
        const auto p =
            std::span(file.moov).subspan(static_cast<std::size_t>(index->payloadOffset()),
                                         static_cast<std::size_t>(index->payloadSize()));
        std::uint64_t count = p.size() >= 8 ? be32(p.data() + 4) : 0;
        if (count > (p.size() - std::min<std::size_t>(p.size(), 8)) / 8) {
            out.note("the 'gps ' box lists more blocks than it holds");
            count = (p.size() - std::min<std::size_t>(p.size(), 8)) / 8;
        }
        for (std::size_t i = 0; i < count; ++i) {
            blocks.emplace_back(be32(p.data() + 8 + 8 * i), be32(p.data() + 12 + 8 * i));
        }
    } else {
        for (const std::uint64_t at : scanUnindexed(source, file, UINT64_MAX)) {
            const auto head = source.bytes(at, 4);
            blocks.emplace_back(at, head.size() == 4 ? be32(head.data()) : 0);
        }
    }
    std::size_t unreadable = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [offset, size] = blocks[i];
        if (size == 0 || size > kMaxBlockBytes || offset >= source.size() ||
            size > source.size() - offset) {
            ++unreadable;
            continue;
        }
        const auto bytes = source.bytes(offset, size);
        const auto r = readNovatekBlock(bytes, static_cast<std::uint32_t>(i) * kMsPerBlock);
        if (r) {
            out.readings.push_back(*r);
        } else {
            ++unreadable;
        }
    }
    if (unreadable > 0) {
        out.note(std::to_string(unreadable) + " of " + std::to_string(blocks.size()) +
                 " GPS blocks could not be read");
    }
    return out;
}

} // namespace kivo::drivedata
