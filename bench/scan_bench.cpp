// Times the folder scan of a generated card against a plain `find` over the same tree.
// Usage: scan_bench [--recordings N] [--runs R] [--card DIR]
#include "annotations/annotation_sql.h"
#include "annotations/cppsqlite3.h"
#include "catalogue/folder_scan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kivo::annotations::CppSQLite3DB;

constexpr int kRecordingsPerFolder = 100; // a day's worth of one-minute segments, roughly
constexpr int kBookmarksPerRecording = 2;

std::string recordingName(int index) {
    const int day = 1 + index / 1440 % 28;
    const int minute = index % 1440;
    char name[32];
    std::snprintf(name, sizeof name, "1304%02d_%02d%02d00_%c1.mp4", day, minute / 60, minute % 60,
                  "IEP"[index % 3]);
    return name;
}

// One folder's database, with the rows the viewer would have written for its recordings.
void writeInfo(const std::string& folder, const std::vector<double>& recIds) {
    using namespace kivo::annotations;
    CppSQLite3DB db;
    db.open(folder + "info");
    db.query(createBookmarkTableSql());
    db.query(createMemoTableSql());
    db.query("begin");
    for (const double recId : recIds) {
        db.query(addMemoRowSql(recId));
        for (int b = 0; b < kBookmarksPerRecording; ++b) {
            db.query(addBookmarkSql(recId, 10 * (b + 1)));
        }
    }
    db.query("commit");
}

// KIND/DAY/ folders holding the recordings, three levels like a camera's card.
void generateCard(const std::string& card, int recordings) {
    std::vector<double> recIds;
    std::string folder;
    for (int i = 0; i < recordings; ++i) {
        if (i % kRecordingsPerFolder == 0) {
            if (!recIds.empty()) {
                writeInfo(folder, recIds);
            }
            recIds.clear();
            char sub[64];
            std::snprintf(sub, sizeof sub, "%s/DAY%03d/", i % 2 ? "EVENT" : "NORMAL",
                          i / kRecordingsPerFolder);
            folder = card + sub;
            fs::create_directories(folder);
        }
        const std::string name = recordingName(i);
        std::ofstream(folder + name).put('\0');
        recIds.push_back(std::atof((name.substr(0, 6) + name.substr(7, 6)).c_str()));
    }
    if (!recIds.empty()) {
        writeInfo(folder, recIds);
    }
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int recordings = 10000;
    int runs = 5;
    std::string card;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--recordings") {
            recordings = std::atoi(argv[i + 1]);
        } else if (arg == "--runs") {
            runs = std::atoi(argv[i + 1]);
        } else if (arg == "--card") {
            card = argv[i + 1];
        }
    }
    const bool temporary = card.empty();
    if (temporary) {
        card = (fs::temp_directory_path() / "kivo-scan-bench").string();
    }
    card += "/";
    fs::remove_all(card);
    const auto generated = Clock::now();
    generateCard(card, recordings);
    std::printf("card: %d recordings in %d folders, generated in %.2f s\n", recordings,
                (recordings + kRecordingsPerFolder - 1) / kRecordingsPerFolder,
                seconds(Clock::now() - generated));

    std::vector<double> scanTimes;
    std::vector<double> findTimes;
    std::size_t found = 0;
    const std::string find = "find '" + card + "' > /dev/null";
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        found = kivo::catalogue::FolderScan(card).run(1000 + run).size();
        scanTimes.push_back(seconds(Clock::now() - start));
        start = Clock::now();
        if (std::system(find.c_str()) != 0) {
            std::fprintf(stderr, "find failed\n");
            return 1;
        }
        findTimes.push_back(seconds(Clock::now() - start));
    }
    const double scan = median(scanTimes);
    const double plainFind = median(findTimes);
    std::printf("scan: %zu recordings, median %.3f s over %d runs\n", found, scan, runs);
    std::printf("find: median %.3f s\n", plainFind);
    std::printf("scan / find: %.1f\n", scan / plainFind);
    if (temporary) {
        fs::remove_all(card);
    }
    return found == static_cast<std::size_t>(recordings) ? 0 : 1;
}
