#include "catalogue/recording_pairs.h"

#include "catalogue/camera_schemes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>

namespace kivo::catalogue {
namespace {

constexpr std::size_t kNoPartner = static_cast<std::size_t>(-1);

std::string withSlash(const std::string& subFolder) {
    return subFolder.empty() ? std::string() : subFolder + "/";
}

// Files that may pair share this key: scheme, mode letter, parent folder and folder kind. Two
// folders with one key are the same folder or siblings of one kind; the recording folder itself
// has no siblings.
std::string pairingKey(const SegmentName& segment, const std::string& subFolder,
                       RecordingKind folderKind) {
    const std::size_t slash = subFolder.rfind('/');
    const std::string parent = subFolder.empty()            ? std::string("\n")
                               : slash == std::string::npos ? std::string("/")
                                                            : "/" + subFolder.substr(0, slash);
    return segment.scheme + '\n' + segment.modeLetter + '\n' + parent + '\n' +
           std::to_string(static_cast<int>(folderKind));
}

struct Candidate {
    std::size_t index; // in the walk's order
    std::int64_t start;
};

// A possible pair, better ones first: nearer in time, then in one folder, then found earlier.
struct Match {
    std::int64_t gap;
    bool otherFolder;
    std::size_t front;
    std::size_t rear;
    auto operator<=>(const Match&) const = default;
};

class Pairing {
public:
    Pairing(std::span<const CRecListData> found, std::string_view recordFolderName)
        : found_(found), partner_(found.size(), kNoPartner), taken_(found.size(), false),
          outerName_(recordFolderName) {
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto& segment = found[i].name.segment;
            if (!segment) {
                continue;
            }
            const RecordingKind kind = folderKind(found[i].subFolder);
            Group& group = groups_[pairingKey(*segment, found[i].subFolder, kind)];
            group.byChannel[static_cast<std::size_t>(segment->channel)].push_back(
                {i, segment->startSeconds});
        }
    }

    // Rears first; an interior file only for the fronts still alone.
    void run() {
        for (const Channel second : {Channel::Rear, Channel::Interior}) {
            std::vector<Match> matches;
            for (auto& [key, group] : groups_) {
                collect(group, second, matches);
            }
            std::ranges::sort(matches);
            for (const Match& m : matches) {
                if (!taken_[m.front] && !taken_[m.rear]) {
                    taken_[m.front] = taken_[m.rear] = true;
                    partner_[m.front] = m.rear;
                }
            }
        }
    }

    std::vector<RecordingEntry> entries() const {
        std::vector<RecordingEntry> table;
        table.reserve(found_.size());
        for (std::size_t i = 0; i < found_.size(); ++i) {
            const CRecListData& file = found_[i];
            const auto& segment = file.name.segment;
            if (segment && segment->channel != Channel::Front && taken_[i]) {
                continue; // listed with its front
            }
            RecordingEntry entry;
            entry.subFolder = withSlash(file.subFolder);
            entry.baseName = file.name.baseName;
            entry.extension = file.name.extension;
            entry.recId = file.name.recId;
            entry.kind = file.name.kind;
            if (segment) {
                entry.scheme = segment->scheme;
                if (!segment->kindFromName) {
                    entry.kind = folderKinds_.at(file.subFolder);
                }
            }
            if (partner_[i] != kNoPartner) {
                const CRecListData& rear = found_[partner_[i]];
                entry.rearSubFolder = withSlash(rear.subFolder);
                entry.rearBaseName = rear.name.baseName;
                entry.rearExtension = rear.name.extension;
            }
            table.push_back(std::move(entry));
        }
        return table;
    }

private:
    struct Group {
        std::array<std::vector<Candidate>, 3> byChannel; // by Channel
    };

    RecordingKind folderKind(const std::string& subFolder) {
        auto [it, added] = folderKinds_.try_emplace(subFolder, kNormal);
        if (added) {
            it->second = kindOfFolderPath(outerName_ + "/" + subFolder);
        }
        return it->second;
    }

    void collect(Group& group, Channel second, std::vector<Match>& matches) const {
        auto& rears = group.byChannel[static_cast<std::size_t>(second)];
        std::ranges::sort(rears, {}, &Candidate::start);
        for (const Candidate& front : group.byChannel[static_cast<std::size_t>(Channel::Front)]) {
            if (taken_[front.index]) {
                continue;
            }
            auto it = std::ranges::lower_bound(rears, front.start - kPairWindowSeconds, {},
                                               &Candidate::start);
            for (; it != rears.end() && it->start <= front.start + kPairWindowSeconds; ++it) {
                matches.push_back({std::abs(it->start - front.start),
                                   found_[it->index].subFolder != found_[front.index].subFolder,
                                   front.index, it->index});
            }
        }
    }

    std::span<const CRecListData> found_;
    std::vector<std::size_t> partner_; // per front: the index of its rear
    std::vector<bool> taken_;
    std::map<std::string, Group> groups_;
    std::string outerName_;
    std::map<std::string, RecordingKind> folderKinds_; // by sub folder
};

} // namespace

std::vector<RecordingEntry> pairRecordings(std::span<const CRecListData> found,
                                           std::string_view recordFolderName) {
    Pairing pairing(found, recordFolderName);
    pairing.run();
    return pairing.entries();
}

std::int64_t rearLateByNameMs(const RecordingEntry& entry) {
    constexpr std::int64_t kMsPerSecond = 1000;
    if (!entry.hasRear()) {
        return 0;
    }
    const auto front = parseRecordingName(entry.baseName + "." + entry.extension);
    const auto rear = parseRecordingName(entry.rearBaseName + "." + entry.rearExtension);
    if (!front || !rear || !front->segment || !rear->segment) {
        return 0;
    }
    return (rear->segment->startSeconds - front->segment->startSeconds) * kMsPerSecond;
}

} // namespace kivo::catalogue
