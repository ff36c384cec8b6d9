#include "player/sei_records.h"

namespace kivo::player {
namespace {

constexpr std::uint8_t kSeiNalType = 6;
constexpr std::uint8_t kHevcPrefixSeiNalType = 39;
constexpr std::uint8_t kUserDataUnregistered = 5;
// Where the configuration records keep lengthSizeMinusOne (in their low two bits).
constexpr std::size_t kAvcCLengthByte = 4;
constexpr std::size_t kHvcCLengthByte = 21;
constexpr std::size_t kUuidSize = sizeof kDriveDataUuid;
constexpr std::size_t kTimeSize = 4;

// Adds emulation prevention: no 00 00 0x (x <= 3) may appear inside a NAL unit.
std::vector<std::uint8_t> escape(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out;
    out.reserve(raw.size() + raw.size() / 64 + 4);
    int zeros = 0;
    for (const std::uint8_t b : raw) {
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<std::uint8_t> unescape(std::span<const std::uint8_t> nal) {
    std::vector<std::uint8_t> out;
    out.reserve(nal.size());
    int zeros = 0;
    for (const std::uint8_t b : nal) {
        if (zeros >= 2 && b == 3) {
            zeros = 0;
            continue;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

// SEI sizes and types are written as runs of 255 plus a last byte.
void putSeiNumber(std::vector<std::uint8_t>& out, std::size_t value) {
    while (value >= 255) {
        out.push_back(255);
        value -= 255;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

bool readSeiNumber(const std::vector<std::uint8_t>& in, std::size_t& pos, std::size_t& value) {
    value = 0;
    while (pos < in.size() && in[pos] == 255) {
        value += 255;
        ++pos;
    }
    if (pos >= in.size()) {
        return false;
    }
    value += in[pos++];
    return true;
}

std::size_t headerBytes(VideoCodec codec) {
    return codec == VideoCodec::Hevc ? 2 : 1;
}

int nalType(std::span<const std::uint8_t> nal, VideoCodec codec) {
    return codec == VideoCodec::Hevc ? (nal[0] >> 1) & 0x3F : nal[0] & 0x1F;
}

bool isSei(std::span<const std::uint8_t> nal, VideoCodec codec) {
    return nal.size() > headerBytes(codec) &&
           nalType(nal, codec) == (codec == VideoCodec::Hevc ? kHevcPrefixSeiNalType : kSeiNalType);
}

// Picture slices: H.264 types 1 to 5, HEVC's video coding layer types 0 to 31.
bool isSlice(std::span<const std::uint8_t> nal, VideoCodec codec) {
    const int type = nalType(nal, codec);
    return codec == VideoCodec::Hevc ? type < 32 : type >= 1 && type <= 5;
}

// The records of one SEI NAL unit (escaped, header included).
void recordsOfSei(std::span<const std::uint8_t> nal, VideoCodec codec,
                  std::vector<DriveRecord>& out) {
    const std::vector<std::uint8_t> rbsp = unescape(nal.subspan(headerBytes(codec)));
    std::size_t pos = 0;
    while (pos + 2 <= rbsp.size() && rbsp[pos] != 0x80) {
        std::size_t type = 0;
        std::size_t size = 0;
        if (!readSeiNumber(rbsp, pos, type) || !readSeiNumber(rbsp, pos, size) ||
            pos + size > rbsp.size()) {
            return;
        }
        const auto* payload = rbsp.data() + pos;
        if (type == kUserDataUnregistered && size >= kUuidSize + kTimeSize &&
            std::equal(payload, payload + kUuidSize, kDriveDataUuid)) {
            DriveRecord record;
            record.timeMs = static_cast<std::uint32_t>(payload[16]) << 24 |
                            static_cast<std::uint32_t>(payload[17]) << 16 |
                            static_cast<std::uint32_t>(payload[18]) << 8 | payload[19];
            const std::size_t length = std::min(size - kUuidSize - kTimeSize, kMaxRecordBytes);
            record.bytes.assign(payload + kUuidSize + kTimeSize,
                                payload + kUuidSize + kTimeSize + length);
            out.push_back(std::move(record));
        }
        pos += size;
    }
}

// Calls visit(nal) for each NAL unit of an Annex B access unit.
template <typename Visit> void forEachAnnexB(std::span<const std::uint8_t> au, Visit visit) {
    std::size_t i = 0;
    const auto startCodeAt = [&](std::size_t p) {
        return p + 3 <= au.size() && au[p] == 0 && au[p + 1] == 0 && au[p + 2] == 1;
    };
    while (i < au.size() && !startCodeAt(i)) {
        ++i;
    }
    while (i < au.size()) {
        const std::size_t begin = i + 3;
        std::size_t end = begin;
        while (end < au.size() && !startCodeAt(end)) {
            ++end;
        }
        i = end;
        std::size_t last = end;
        while (last > begin && au[last - 1] == 0) {
            --last; // trailing zeros belong to the next start code
        }
        if (last > begin && !visit(begin, last)) {
            return;
        }
    }
}

} // namespace

std::vector<std::uint8_t> buildRecordNal(const DriveRecord& record, VideoCodec codec) {
    const std::size_t length = std::min(record.bytes.size(), kMaxRecordBytes);
    std::vector<std::uint8_t> rbsp;
    rbsp.push_back(kUserDataUnregistered);
    putSeiNumber(rbsp, kUuidSize + kTimeSize + length);
    rbsp.insert(rbsp.end(), kDriveDataUuid, kDriveDataUuid + kUuidSize);
    for (int shift = 24; shift >= 0; shift -= 8) {
        rbsp.push_back(static_cast<std::uint8_t>(record.timeMs >> shift));
    }
    rbsp.insert(rbsp.end(), record.bytes.begin(),
                record.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    rbsp.push_back(0x80); // rbsp trailing bits
    std::vector<std::uint8_t> nal = {0, 0, 0, 1};
    if (codec == VideoCodec::Hevc) {
        // Prefix SEI, layer 0, temporal id 0 (written plus one).
        nal.push_back(static_cast<std::uint8_t>(kHevcPrefixSeiNalType << 1));
        nal.push_back(1);
    } else {
        nal.push_back(kSeiNalType);
    }
    const std::vector<std::uint8_t> escaped = escape(rbsp);
    nal.insert(nal.end(), escaped.begin(), escaped.end());
    return nal;
}

std::vector<std::uint8_t> insertBeforeFirstSlice(std::span<const std::uint8_t> accessUnit,
                                                 std::span<const std::uint8_t> nals,
                                                 VideoCodec codec) {
    std::size_t at = accessUnit.size();
    forEachAnnexB(accessUnit, [&](std::size_t begin, std::size_t end) {
        if (isSlice(accessUnit.subspan(begin, end - begin), codec)) {
            at = begin - 3;
            if (at > 0 && accessUnit[at - 1] == 0) {
                --at; // a four-byte start code
            }
            return false;
        }
        return true;
    });
    std::vector<std::uint8_t> out(accessUnit.begin(), accessUnit.begin() + static_cast<long>(at));
    out.insert(out.end(), nals.begin(), nals.end());
    out.insert(out.end(), accessUnit.begin() + static_cast<long>(at), accessUnit.end());
    return out;
}

std::vector<DriveRecord> extractRecords(std::span<const std::uint8_t> accessUnit, int lengthSize,
                                        VideoCodec codec) {
    std::vector<DriveRecord> records;
    const auto visit = [&](std::span<const std::uint8_t> nal) {
        if (isSei(nal, codec)) {
            recordsOfSei(nal, codec, records);
        }
    };
    if (lengthSize <= 0) {
        forEachAnnexB(accessUnit, [&](std::size_t begin, std::size_t end) {
            visit(accessUnit.subspan(begin, end - begin));
            return true;
        });
        return records;
    }
    std::size_t pos = 0;
    while (pos + static_cast<std::size_t>(lengthSize) <= accessUnit.size()) {
        std::size_t size = 0;
        for (int i = 0; i < lengthSize; ++i) {
            size = size << 8 | accessUnit[pos++];
        }
        if (size > accessUnit.size() - pos) {
            break;
        }
        visit(accessUnit.subspan(pos, size));
        pos += size;
    }
    return records;
}

int nalLengthSize(std::span<const std::uint8_t> extradata, VideoCodec codec) {
    const std::size_t at = codec == VideoCodec::Hevc ? kHvcCLengthByte : kAvcCLengthByte;
    // A configuration record starts with version 1; Annex B extradata starts with a start code.
    if (extradata.size() <= at || extradata[0] != 1) {
        return 0;
    }
    return (extradata[at] & 3) + 1;
}

} // namespace kivo::player
