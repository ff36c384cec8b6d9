#include "catalogue/folder_scan.h"

#include "annotations/annotation_sql.h"
#include "i18n/text_codec.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace kivo::catalogue {
namespace fs = std::filesystem;
namespace {

std::string infoPathIn(const std::string& folder) {
    return folder + std::string(annotations::kInfoFileName);
}

std::size_t nameLength(const std::string& name) {
    return i18n::utf8ToUtf16(name).size();
}

// No camera writes hidden folders; in a home folder they hold other programs' files, and on a
// card the file manager's trash (".Trash-1000") holds deleted recordings under their names.
bool isHidden(const std::string& name) {
    return name.starts_with('.');
}

// What the walk makes of one entry, looking at the entry itself first: a link is never taken
// for the folder it points to.
enum class EntryKind {
    Folder,     // a real folder: walked when its name allows
    KeptFolder, // a link to a folder: never entered, but keeps its parent from being empty
    File,       // a regular file, or a link to one: may be a recording
    Other,      // dangling links, devices, pipes, sockets: never recordings
};

EntryKind kindOf(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status own = entry.symlink_status(ec);
    if (ec) {
        return EntryKind::KeptFolder; // unknown: keep the parent as it is
    }
    if (fs::is_directory(own)) {
        return EntryKind::Folder;
    }
    if (fs::is_regular_file(own)) {
        return EntryKind::File;
    }
    if (!fs::is_symlink(own)) {
        return EntryKind::Other;
    }
    const fs::file_status target = entry.status(ec);
    if (ec) {
        return EntryKind::Other;
    }
    if (fs::is_directory(target)) {
        return EntryKind::KeptFolder;
    }
    return fs::is_regular_file(target) ? EntryKind::File : EntryKind::Other;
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
    foldersSeen_ = 0;
    unlistedFolders_.clear();
    unstampedFolders_.clear();
    walk("", 0);
    std::vector<RecordingEntry> table;
    if (!pairs_.empty()) {
        table = buildTable();
        if (upkeep_) {
            FolderRecordings byFolder;
            for (const RecordingEntry& entry : table) {
                byFolder[entry.subFolder].push_back(entry.recId);
            }
            stampFolders(byFolder);
            purgeFolders(byFolder);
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
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        switch (kindOf(*it)) {
        case EntryKind::Folder:
            ++folderCount;
            if (!isHidden(name) && nameLength(name) <= kMaxWalkedFolderNameLength &&
                depth < kMaxWalkDepth) {
                walk(subFolder.empty() ? name : subFolder + "/" + name, depth + 1);
            }
            break;
        case EntryKind::KeptFolder:
            ++folderCount;
            break;
        case EntryKind::File:
            if (auto recording = sameRecording.accept(name)) {
                pairs_.push_back({subFolder, name, std::move(*recording)});
                ++fileCount;
            }
            break;
        case EntryKind::Other:
            break;
        }
    }
    if (progress_) {
        progress_(++foldersSeen_, static_cast<int>(pairs_.size()));
    }
    if (ec) {
        // What the folder holds is not known: nothing in it is judged by what was seen.
        unlistedFolders_.insert(folder);
        return;
    }
    if (upkeep_ && fileCount == 0 && folderCount == 0) {
        dropEmptyFolder(folder);
    }
}

std::vector<RecordingEntry> FolderScan::buildTable() const {
    // Other cameras' front and rear files become one entry; the annotation upkeep below then
    // keys the pair by the front's RecId in the front's folder, as any recording.
    const std::string outerName = fs::path(recordFolder_).parent_path().filename().string();
    std::vector<RecordingEntry> table = pairRecordings(pairs_, outerName);
    // Sorted by time; equal times keep the order the walk found them in.
    std::ranges::stable_sort(table, {}, &RecordingEntry::recId);
    return table;
}

// Every recording still on disk gets this scan's stamp on its rows, so the purge keeps them.
// Each folder's database is opened once for all of its recordings.
void FolderScan::stampFolders(const FolderRecordings& byFolder) {
    for (const auto& [subFolder, recIds] : byFolder) {
        const std::string folder = recordFolder_ + subFolder;
        const bool stamped = !unlistedFolders_.contains(folder) && openViewerInfo(folder) &&
                             annotations::stampRecordings(db_, recIds, stamp_);
        closeInfo();
        if (!stamped) {
            // Purging unstamped rows later would delete the memos of recordings still on disk
            // (a database busy now may open for the purge).
            unstampedFolders_.insert(folder);
        }
    }
}

void FolderScan::purgeFolders(const FolderRecordings& byFolder) {
    purgeFolder(recordFolder_);
    for (const auto& entry : byFolder) {
        if (!entry.first.empty()) {
            purgeFolder(recordFolder_ + entry.first);
        }
    }
}

void FolderScan::purgeFolder(const std::string& folder) {
    if (unlistedFolders_.contains(folder) || unstampedFolders_.contains(folder) ||
        !openViewerInfo(folder)) {
        return;
    }
    (void)annotations::purgeUnstamped(db_, stamp_); // rolled back on failure; nothing to show
    closeInfo();
}

// A folder left with no recording and no sub folder loses its database and, once empty,
// itself. Any other file named "info" is not the viewer's to delete.
void FolderScan::dropEmptyFolder(const std::string& folder) {
    if (openViewerInfo(folder)) {
        closeInfo();
        std::error_code ec;
        while (fs::remove(infoPathIn(folder), ec)) {
        }
    }
    std::error_code ec;
    fs::remove(folder, ec); // fails, as wanted, while anything else is left in it
}

// Opens a folder's "info" for upkeep only when it is a plain file (a link would lead the
// upkeep out of the folder) holding the viewer's own tables.
bool FolderScan::openViewerInfo(const std::string& folder) {
    const std::string path = infoPathIn(folder);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
        return false;
    }
    try {
        db_.open(path, annotations::OpenMode::ExistingOnly);
        if (annotations::classifyInfo(db_) == annotations::InfoKind::Viewer) {
            return true;
        }
    } catch (const annotations::CppSQLite3Exception&) {
        // A database that cannot be opened or read is left as it is.
    }
    closeInfo();
    return false;
}

void FolderScan::closeInfo() {
    try {
        db_.close();
    } catch (const annotations::CppSQLite3Exception&) {
        // Nothing of the scan depends on this connection any more.
    }
}

} // namespace kivo::catalogue
