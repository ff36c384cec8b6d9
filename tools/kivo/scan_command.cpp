#include "annotations/annotation_sql.h"
#include "catalogue/folder_scan.h"
#include "catalogue/recording_name.h"
#include "i18n/text_table.h"
#include "tools/kivo/command_line.h"
#include "tools/kivo/commands.h"
#include "tools/kivo/json_writer.h"

#include <ostream>

namespace kivo::cli {
namespace {

constexpr const char* kUsage = "usage: kivo scan FOLDER [--json] [--lang N]\n";

void printJson(const std::vector<catalogue::RecordingEntry>& table, int language,
               std::ostream& out) {
    out << "{\"count\": " << table.size() << ", \"recordings\": [";
    const char* separator = "";
    for (const auto& entry : table) {
        out << separator << "{\"sub\": " << jsonString(entry.subFolder)
            << ", \"base\": " << jsonString(entry.baseName)
            << ", \"ext\": " << jsonString(entry.extension)
            << ", \"recId\": " << jsonString(annotations::formatRecId(entry.recId))
            << ", \"kind\": " << static_cast<int>(entry.kind)
            << ", \"text\": " << jsonString(catalogue::displayText(entry, language));
        // Other cameras' names tell their scheme, and a pair its rear file.
        if (!entry.scheme.empty()) {
            out << ", \"scheme\": " << jsonString(entry.scheme);
        }
        if (entry.hasRear()) {
            out << ", \"rear\": " << jsonString(catalogue::rearRelativePath(entry));
        }
        out << "}";
        separator = ", ";
    }
    out << "]}\n";
}

void printText(const std::vector<catalogue::RecordingEntry>& table, int language,
               std::ostream& out) {
    for (const auto& entry : table) {
        out << annotations::formatRecId(entry.recId) << "  " << static_cast<int>(entry.kind) << "  "
            << entry.subFolder << entry.baseName << "." << entry.extension
            << (entry.hasRear() ? " + " + catalogue::rearRelativePath(entry) : std::string())
            << "  " << catalogue::displayText(entry, language) << "\n";
    }
    out << table.size() << (table.size() == 1 ? " recording\n" : " recordings\n");
}

} // namespace

int scanCommand(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
    Arguments args(rawArgs);
    const bool json = args.flag("--json");
    const auto langText = args.option("--lang");
    std::string error;
    const auto rest = args.positional(error);
    if (!rest || rest->size() != 1) {
        err << (error.empty() ? "" : "kivo scan: " + error + "\n") << kUsage;
        return kExitUsage;
    }
    const auto language = langText ? parseInt(*langText) : std::optional<int>(i18n::kEnglish);
    if (!language || *language < 0 || *language >= i18n::kLanguageCount) {
        err << "kivo scan: --lang takes a language index from 0 to 5\n";
        return kExitUsage;
    }
    const auto folder = existingFolder(rest->front(), err, "scan");
    if (!folder) {
        return kExitUsage;
    }
    catalogue::FolderScan scan(*folder);
    const auto table = scan.run(catalogue::scanStampNow());
    if (json) {
        printJson(table, *language, out);
    } else {
        printText(table, *language, out);
    }
    return kExitOk;
}

} // namespace kivo::cli
