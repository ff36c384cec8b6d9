#pragma once

#include "annotations/cppsqlite3.h"
#include "catalogue/recording_name.h"
#include "catalogue/recording_pairs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kivo::catalogue {

// Sub folders are entered down to this depth below the recording folder; deeper ones are
// counted (they keep their parent alive) but not walked.
inline constexpr int kMaxWalkDepth = 3;
// Folders with longer names are counted but not walked, as the camera never writes them.
inline constexpr std::size_t kMaxWalkedFolderNameLength = 16;

// The scan of a recording folder: walks it, builds the recording table sorted by time, and
// keeps each folder's annotation database in step with the recordings on disk.
//
// The folder may be anything a person picks (a card, a home folder), so the walk touches only
// what is the viewer's: links to folders, hidden folders (".name") and folders that cannot be
// listed are never entered, yet keep their parent from counting as empty; an "info" is
// deleted, stamped or purged only when it is a plain file holding the viewer's own tables;
// and a folder whose listing failed keeps every file and every row.
class FolderScan {
public:
    // recordFolder ends in "/". Without upkeep the scan only reads: no database is touched and
    // no empty folder removed (for tools that must leave a card as it is).
    explicit FolderScan(std::string recordFolder, bool upkeep = true);

    // Told after each folder the walk has listed, so a long scan can show that it moves.
    using Progress = std::function<void(int foldersSeen, int recordingsSeen)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Runs the whole scan with the given stamp; returns the new recording table.
    std::vector<RecordingEntry> run(std::int32_t scanStamp);

private:
    // Recording ids per folder (relative, ending in "/"; empty at the top).
    using FolderRecordings = std::map<std::string, std::vector<RecId>>;

    void walk(const std::string& subFolder, int depth);
    std::vector<RecordingEntry> buildTable() const;
    void stampFolders(const FolderRecordings& byFolder);
    void purgeFolders(const FolderRecordings& byFolder);
    void purgeFolder(const std::string& folder);
    void dropEmptyFolder(const std::string& folder);
    bool openViewerInfo(const std::string& folder);
    void closeInfo();

    std::string recordFolder_;
    bool upkeep_ = true;
    std::int32_t stamp_ = 0;
    Progress progress_;
    int foldersSeen_ = 0;
    std::vector<CRecListData> pairs_;
    std::set<std::string> unlistedFolders_;  // their listing failed: no stamp, no purge
    std::set<std::string> unstampedFolders_; // their stamp failed: no purge this time
    annotations::CppSQLite3DB db_;           // opened around each piece of upkeep only
};

// Seconds since 1970 now: the stamp of a scan that starts now.
std::int32_t scanStampNow();

// The path of a folder given relative to the recording folder.
std::string folderPath(const std::string& recordFolder, const std::string& subFolder);

} // namespace kivo::catalogue
