#include "annotations/annotation_store.h"
#include "catalogue/recording_name.h"
#include "tools/kivo/command_line.h"
#include "tools/kivo/commands.h"
#include "tools/kivo/json_writer.h"

#include <filesystem>
#include <ostream>

namespace kivo::cli {
namespace {

constexpr const char* kUsage =
    "usage: kivo annotations RECORDING --duration SECONDS [--memo TEXT] [--add-bookmark S]... "
    "[--remove-bookmark S]... [--json]\n";

// One requested change, kept in the order given.
struct Change {
    enum Kind { Memo, Add, Remove } kind;
    std::string memo;
    int second = 0;
};

struct Request {
    std::string recording;
    std::optional<int> duration;
    std::vector<Change> changes;
    bool json = false;
};

std::optional<Request> parse(const std::vector<std::string>& args, std::string& error) {
    Request request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            request.json = true;
            continue;
        }
        if (!arg.starts_with("--") || arg.size() <= 2) {
            if (!request.recording.empty()) {
                error = "one recording at a time";
                return std::nullopt;
            }
            request.recording = arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--memo") {
            request.changes.push_back({Change::Memo, value, 0});
            continue;
        }
        const auto number = parseInt(value);
        if (!number || (arg != "--duration" && *number < 0)) {
            error = arg + " takes a whole number, not \"" + value + "\"";
            return std::nullopt;
        }
        if (arg == "--duration") {
            if (*number > annotations::kMaxDurationSeconds) {
                error = "--duration takes at most " +
                        std::to_string(annotations::kMaxDurationSeconds) +
                        " seconds (a day), not " + value;
                return std::nullopt;
            }
            request.duration = number;
        } else if (arg == "--add-bookmark") {
            request.changes.push_back({Change::Add, "", *number});
        } else if (arg == "--remove-bookmark") {
            request.changes.push_back({Change::Remove, "", *number});
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (request.recording.empty() || !request.duration) {
        error = request.recording.empty() ? "a recording is needed" : "--duration is needed";
        return std::nullopt;
    }
    return request;
}

bool apply(annotations::AnnotationStore& store, const Change& change) {
    switch (change.kind) {
    case Change::Memo:
        return store.storeMemo(change.memo);
    case Change::Add:
        return store.addBookmark(change.second);
    case Change::Remove:
        break;
    }
    return store.removeBookmark(change.second);
}

void print(const annotations::AnnotationStore& store, bool json, std::ostream& out) {
    std::vector<int> seconds;
    for (std::size_t s = 0; s < store.bookmarkFlags().size(); ++s) {
        if (store.bookmarkFlags()[s] != 0) {
            seconds.push_back(static_cast<int>(s));
        }
    }
    out << (json ? "{\"memo\": " + jsonString(store.memo()) + ", \"bookmarks\": ["
                 : "memo: " + store.memo() + "\nbookmarks:");
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        out << (json && i > 0 ? ", " : json ? "" : " ") << seconds[i];
    }
    out << (json ? "]}\n" : "\n");
}

} // namespace

int annotationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto request = parse(args, error);
    if (!request) {
        err << "kivo annotations: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    const std::filesystem::path path(request->recording);
    const auto name = catalogue::parseRecordingName(path.filename().string());
    std::error_code ec;
    if (!name || !std::filesystem::is_regular_file(path, ec)) {
        err << "kivo annotations: not a recording: " << request->recording << "\n";
        return kExitUsage;
    }
    std::string folder = path.parent_path().string();
    folder = folder.empty() ? "./" : folder + "/";
    annotations::AnnotationStore store;
    const auto loaded = store.load(folder, name->recId, *request->duration);
    if (!loaded.ok) {
        err << "kivo annotations: cannot read the annotations: " << loaded.error << "\n";
        return kExitFailed;
    }
    for (const Change& change : request->changes) {
        if (!apply(store, change)) {
            err << "kivo annotations: the change was not stored: " << store.lastError() << "\n";
            return kExitFailed;
        }
    }
    print(store, request->json, out);
    return kExitOk;
}

} // namespace kivo::cli
