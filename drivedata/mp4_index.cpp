#include "drivedata/mp4_index.h"

#include <algorithm>
#include <array>

namespace kivo::drivedata {
namespace {

// Limits against damaged indexes: no track holds more samples than a day at 60 a second.
constexpr std::uint64_t kMaxSamples = 24ull * 60 * 60 * 60;
constexpr std::size_t kMaxSampleEntryBytes = 64 * 1024;

bool isBoxCode(std::uint32_t type) {
    for (int shift = 0; shift < 32; shift += 8) {
        const auto c = static_cast<unsigned char>(type >> shift);
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// Reads one box header at offset from the first bytes there (16 are enough).
std::optional<Mp4Box> boxAt(const std::uint8_t* head, std::size_t available, std::uint64_t offset,
                            std::uint64_t end, std::string* problem) {
    if (available < 8) {
        return std::nullopt;
    }
    Mp4Box box;
    box.offset = offset;
    box.type = be32(head + 4);
    std::uint64_t size = be32(head);
    if (size == 1) {
        if (available < 16) {
            return std::nullopt;
        }
        size = be64(head + 8);
        box.headerSize = 16;
    } else if (size == 0) {
        size = end - offset; // runs to the end
    }
    if (!isBoxCode(box.type) || size < box.headerSize) {
        if (problem != nullptr) {
            *problem = "a damaged box header at byte " + std::to_string(offset);
        }
        return std::nullopt;
    }
    if (size > end - offset) {
        if (problem != nullptr) {
            *problem = "box '" +
                       std::string{char(box.type >> 24), char(box.type >> 16), char(box.type >> 8),
                                   char(box.type)} +
                       "' at byte " + std::to_string(offset) + " runs past its end (truncated)";
        }
        size = end - offset; // keep what is there
    }
    box.size = size;
    return box;
}

std::span<const std::uint8_t> payload(std::span<const std::uint8_t> parent, const Mp4Box& box) {
    return parent.subspan(static_cast<std::size_t>(box.payloadOffset()),
                          static_cast<std::size_t>(box.payloadSize()));
}

std::optional<std::span<const std::uint8_t>> child(std::span<const std::uint8_t> parent,
                                                   std::uint32_t type) {
    for (const Mp4Box& b : listBoxes(parent, nullptr)) {
        if (b.type == type) {
            return payload(parent, b);
        }
    }
    return std::nullopt;
}

// Full boxes begin with a version and flags word; tables with their entry count after it.
struct Table {
    std::span<const std::uint8_t> entries;
    std::uint32_t count = 0;
};
std::optional<Table> table(std::span<const std::uint8_t> box, std::size_t headerBytes,
                           std::size_t entryBytes, std::string& problem, const char* name) {
    if (box.size() < headerBytes) {
        problem = std::string("a damaged '") + name + "' table";
        return std::nullopt;
    }
    Table t;
    t.count = be32(box.data() + headerBytes - 4);
    t.entries = box.subspan(headerBytes);
    const std::uint64_t room = entryBytes == 0 ? t.count : t.entries.size() / entryBytes;
    if (t.count > room) {
        problem = std::string("the '") + name + "' table claims " + std::to_string(t.count) +
                  " entries but holds " + std::to_string(room);
        t.count = static_cast<std::uint32_t>(room);
    }
    return t;
}

void readTrack(std::span<const std::uint8_t> trak, std::uint64_t fileSize, Mp4File& file) {
    const auto mdia = child(trak, fourcc("mdia"));
    if (!mdia) {
        return;
    }
    Mp4Track track;
    if (const auto hdlr = child(*mdia, fourcc("hdlr")); hdlr && hdlr->size() >= 12) {
        track.handler = be32(hdlr->data() + 8);
    }
    if (const auto mdhd = child(*mdia, fourcc("mdhd")); mdhd && mdhd->size() >= 24) {
        track.timescale = be32(mdhd->data() + ((*mdhd)[0] == 1 ? 20 : 12));
    }
    const auto minf = child(*mdia, fourcc("minf"));
    const auto stbl = minf ? child(*minf, fourcc("stbl")) : std::nullopt;
    if (!stbl) {
        return;
    }
    std::string& problem = file.problem;
    if (const auto stsd = child(*stbl, fourcc("stsd")); stsd && stsd->size() >= 16) {
        const auto entries = stsd->subspan(8);
        const auto list = listBoxes(entries, nullptr);
        if (!list.empty()) {
            track.format = list.front().type;
            const auto bytes = entries.subspan(static_cast<std::size_t>(list.front().offset),
                                               static_cast<std::size_t>(list.front().size));
            if (bytes.size() <= kMaxSampleEntryBytes) {
                track.sampleEntry.assign(bytes.begin(), bytes.end());
            }
        }
    }
    // Sizes.
    std::vector<std::uint32_t> sizes;
    if (const auto stsz = child(*stbl, fourcc("stsz")); stsz && stsz->size() >= 12) {
        const std::uint32_t uniform = be32(stsz->data() + 4);
        const auto t = table(*stsz, 12, uniform == 0 ? 4 : 0, problem, "stsz");
        std::uint64_t count = t ? t->count : 0;
        if (uniform != 0) {
            count = std::min<std::uint64_t>(count, fileSize / uniform);
        }
        count = std::min(count, kMaxSamples);
        sizes.resize(static_cast<std::size_t>(count), uniform);
        for (std::size_t i = 0; uniform == 0 && i < sizes.size(); ++i) {
            sizes[i] = be32(t->entries.data() + 4 * i);
        }
    } else if (const auto stz2 = child(*stbl, fourcc("stz2")); stz2 && stz2->size() >= 12) {
        const unsigned bits = (*stz2)[7];
        if (bits == 4 || bits == 8 || bits == 16) {
            const auto t = table(*stz2, 12, 0, problem, "stz2");
            const std::uint64_t room = (stz2->size() - 12) * 8 / bits;
            const auto count = std::min<std::uint64_t>({t->count, room, kMaxSamples});
            sizes.resize(static_cast<std::size_t>(count));
            const auto* p = stz2->data() + 12;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                sizes[i] = bits == 16  ? be16(p + 2 * i)
                           : bits == 8 ? p[i]
                                       : (p[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0xF;
            }
        }
    }
    // Chunk offsets.
    std::vector<std::uint64_t> chunks;
    if (const auto stco = child(*stbl, fourcc("stco"))) {
        if (const auto t = table(*stco, 8, 4, problem, "stco")) {
            chunks.resize(std::min<std::size_t>(t->count, kMaxSamples));
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                chunks[i] = be32(t->entries.data() + 4 * i);
            }
        }
    } else if (const auto co64 = child(*stbl, fourcc("co64"))) {
        if (const auto t = table(*co64, 8, 8, problem, "co64")) {
            chunks.resize(std::min<std::size_t>(t->count, kMaxSamples));
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                chunks[i] = be64(t->entries.data() + 8 * i);
            }
        }
    }
    std::optional<Table> stsc;
    if (const auto box = child(*stbl, fourcc("stsc"))) {
        stsc = table(*box, 8, 12, problem, "stsc");
    }
    std::optional<Table> stts;
    if (const auto box = child(*stbl, fourcc("stts"))) {
        stts = table(*box, 8, 8, problem, "stts");
    }
    if (!stsc || stsc->count == 0 || chunks.empty()) {
        file.tracks.push_back(std::move(track));
        return;
    }
    // Times of every listed sample, then the samples laid into their chunks.
    std::vector<std::pair<std::int64_t, std::uint32_t>> times(sizes.size());
    std::int64_t time = 0;
    std::size_t filled = 0;
    for (std::uint32_t e = 0; stts && e < stts->count && filled < times.size(); ++e) {
        const std::uint32_t count = be32(stts->entries.data() + 8 * e);
        const std::uint32_t delta = be32(stts->entries.data() + 8 * e + 4);
        for (std::uint32_t i = 0; i < count && filled < times.size(); ++i, ++filled) {
            times[filled] = {time, delta};
            time += delta;
        }
    }
    track.samples.reserve(sizes.size());
    std::size_t next = 0;
    std::size_t dropped = 0;
    std::uint64_t previousFirst = 0;
    for (std::uint32_t run = 0; run < stsc->count && next < sizes.size(); ++run) {
        const auto* e = stsc->entries.data() + 12 * run;
        const std::uint64_t first = be32(e);
        if (first <= previousFirst) {
            problem = "the 'stsc' table is out of order";
            break; // runs must move forward, or the walk could go round forever
        }
        previousFirst = first;
        const std::uint32_t perChunk = be32(e + 4);
        const std::uint64_t last =
            run + 1 < stsc->count ? be32(e + 12) : static_cast<std::uint64_t>(chunks.size()) + 1;
        for (std::uint64_t c = std::max<std::uint64_t>(first, 1);
             c < last && c <= chunks.size() && next < sizes.size(); ++c) {
            std::uint64_t at = chunks[c - 1];
            for (std::uint32_t s = 0; s < perChunk && next < sizes.size(); ++s, ++next) {
                if (at > fileSize || sizes[next] > fileSize - at) {
                    ++dropped;
                } else {
                    track.samples.push_back(
                        {at, sizes[next], times[next].first, times[next].second});
                }
                at += sizes[next];
            }
        }
    }
    if (dropped > 0) {
        problem = std::to_string(dropped) + " samples lie past the end of the file (truncated)";
    }
    file.tracks.push_back(std::move(track));
}

} // namespace

std::int64_t Mp4Track::milliseconds(std::int64_t time) const {
    constexpr std::int64_t kYearSeconds = 366LL * 24 * 60 * 60;
    if (timescale == 0 || time < 0) {
        return 0;
    }
    const std::int64_t scale = timescale;
    const std::int64_t seconds = std::min(time / scale, kYearSeconds);
    return seconds * 1000 + (seconds == kYearSeconds ? 0 : time % scale * 1000 / scale);
}

std::vector<Mp4Box> listBoxes(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
                              std::string* problem) {
    std::vector<Mp4Box> boxes;
    end = std::min(end, source.size());
    std::array<std::uint8_t, 16> head{};
    for (std::uint64_t at = begin; at < end && end - at >= 8;) {
        const std::size_t n = source.read(
            at, std::span(head.data(),
                          static_cast<std::size_t>(std::min<std::uint64_t>(16, end - at))));
        const auto box = boxAt(head.data(), n, at, end, problem);
        if (!box) {
            break;
        }
        boxes.push_back(*box);
        at += box->size;
    }
    return boxes;
}

std::vector<Mp4Box> listBoxes(std::span<const std::uint8_t> bytes, std::string* problem) {
    std::vector<Mp4Box> boxes;
    for (std::uint64_t at = 0; at < bytes.size() && bytes.size() - at >= 8;) {
        const auto box = boxAt(bytes.data() + at, static_cast<std::size_t>(bytes.size() - at), at,
                               bytes.size(), problem);
        if (!box) {
            break;
        }
        boxes.push_back(*box);
        at += box->size;
    }
    return boxes;
}

std::optional<Mp4Box> findBox(const std::vector<Mp4Box>& boxes, std::uint32_t type) {
    const auto it = std::find_if(boxes.begin(), boxes.end(),
                                 [type](const Mp4Box& b) { return b.type == type; });
    return it == boxes.end() ? std::nullopt : std::optional<Mp4Box>(*it);
}

Mp4File readMp4(const ByteSource& source) {
    Mp4File file;
    file.top = listBoxes(source, 0, source.size(), &file.problem);
    static constexpr std::array kFirstBoxes = {fourcc("ftyp"), fourcc("moov"), fourcc("mdat"),
                                               fourcc("free"), fourcc("skip"), fourcc("wide")};
    file.isMp4 = !file.top.empty() && std::find(kFirstBoxes.begin(), kFirstBoxes.end(),
                                                file.top.front().type) != kFirstBoxes.end();
    if (!file.isMp4) {
        file.top.clear();
        return file;
    }
    const auto moov = findBox(file.top, fourcc("moov"));
    if (!moov) {
        if (file.problem.empty()) {
            file.problem = "no movie box (the recording was not closed)";
        }
        return file;
    }
    if (moov->payloadSize() > kMaxMovieBoxBytes) {
        file.problem = "the movie box is too big to be real";
        return file;
    }
    file.moov = source.bytes(moov->payloadOffset(), moov->payloadSize());
    file.moovChildren = listBoxes(file.moov, &file.problem);
    for (const Mp4Box& b : file.moovChildren) {
        if (b.type == fourcc("trak")) {
            readTrack(payload(file.moov, b), source.size(), file);
        }
    }
    return file;
}

} // namespace kivo::drivedata
