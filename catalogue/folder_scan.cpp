#include "catalogue/folder_scan.h"

#include "annotations/annotation_sql.h"
#include "i18n/text_codec.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

namespace kivo::catalogue {
namespace fs = std::filesystem;
namespace {

std::string infoPathIn(const std::string& folder) {
    return folder + std::string(annotations::kInfoFileName);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A folder left with no recording and no sub folder loses its database and, once empty,
// itself.
void dropEmptyFolder(const std::string& folder) {
    std::error_code ec;
    while (fs::remove(infoPathIn(folder), ec)) {
    }
    fs::remove(folder, ec); // fails, as wanted, while anything else is left in it
}

std::size_t nameLength(const std::string& name) {
    return i18n::utf8ToUtf16(name).size();
}

} // namespace

std::int32_t scanStampNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string folderPath(const std::string& recordFolder, const std::string& subFolder) {
    return subFolder.empty() ? recordFolder : recordFolder + subFolder + "/";
}

FolderScan::FolderScan(std::string recordFolder, bool upkeep)
    : recordFolder_(std::move(recordFolder)), upkeep_(upkeep) {
    db_.setBusyTimeout(annotations::kDefaultBusyTimeoutMs);
}

std::vector<RecordingEntry> FolderScan::run(std::int32_t scanStamp) {
    stamp_ = scanStamp;
    pairs_.clear();
    unstampedFolders_.clear();
    walk("", 0);
    std::vector<RecordingEntry> table;
    if (!pairs_.empty()) {
        table = buildTable();
        if (upkeep_) {
            stampFolders(table);
            purgeFolders();
        }
    }
    pairs_.clear();
    return table;
}

void FolderScan::walk(const std::string& subFolder, int depth) {
    const std::string folder = folderPath(recordFolder_, subFolder);
    int fileCount = 0;
    int folderCount = 0;
    SameRecordingRule sameRecording; // starts afresh in every folder
    std::error_code ec;
    // The entries come in the order the file system keeps them: on a card, the order the
    // camera wrote them.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            ++folderCount;
            if (nameLength(name) <= kMaxWalkedFolderNameLength && depth < kMaxWalkDepth) {
                walk(subFolder.empty() ? name : subFolder + "/" + name, depth + 1);
            }
            continue;
        }
        if (sameRecording.accept(name)) {
            pairs_.push_back({subFolder, name});
            ++fileCount;
        }
    }
    if (upkeep_ && fileCount == 0 && folderCount == 0) {
        dropEmptyFolder(folder);
    }
}

std::vector<RecordingEntry> FolderScan::buildTable() {
    std::vector<RecordingEntry> table;
    table.reserve(pairs_.size());
    for (const CRecListData& pair : pairs_) {
        const auto name = parseRecordingName(pair.fileName);
        table.push_back({pair.subFolder.empty() ? std::string() : pair.subFolder + "/",
                         name->baseName, name->extension, name->recId, name->kind});
    }
    // Sorted by time; equal times keep the order the walk found them in.
    std::ranges::stable_sort(table, {}, &RecordingEntry::recId);
    return table;
}

// Every recording still on disk gets this scan's stamp on its rows, so the purge keeps them.
// Each folder's database is opened once for all of its recordings.
void FolderScan::stampFolders(const std::vector<RecordingEntry>& table) {
    std::map<std::string, std::vector<RecId>> byFolder;
    for (const RecordingEntry& entry : table) {
        byFolder[entry.subFolder].push_back(entry.recId);
    }
    for (const auto& [subFolder, recIds] : byFolder) {
        const std::string folder = recordFolder_ + subFolder;
        if (!exists(infoPathIn(folder)) || !openInfo(folder)) {
            continue;
        }
        if (!annotations::stampRecordings(db_, recIds, stamp_)) {
            // Purging unstamped rows now would delete the memos of recordings still on disk.
            unstampedFolders_.insert(folder);
        }
        closeInfo();
    }
}

void FolderScan::purgeFolders() {
    purgeFolder(recordFolder_);
    const std::string* last = nullptr;
    for (const CRecListData& pair : pairs_) {
        if (last != nullptr && *last == pair.subFolder) {
            continue;
        }
        last = &pair.subFolder;
        if (!pair.subFolder.empty()) {
            purgeFolder(folderPath(recordFolder_, pair.subFolder));
        }
    }
}

void FolderScan::purgeFolder(const std::string& folder) {
    if (unstampedFolders_.contains(folder) || !exists(infoPathIn(folder)) || !openInfo(folder)) {
        return;
    }
    (void)annotations::purgeUnstamped(db_, stamp_); // rolled back on failure; nothing to show
    closeInfo();
}

bool FolderScan::openInfo(const std::string& folder) {
    try {
        db_.open(infoPathIn(folder));
        return true;
    } catch (const annotations::CppSQLite3Exception&) {
        return false; // a database that cannot be opened is left as it is
    }
}

void FolderScan::closeInfo() {
    try {
        db_.close();
    } catch (const annotations::CppSQLite3Exception&) {
        // Nothing of the scan depends on this connection any more.
    }
}

} // namespace kivo::catalogue
