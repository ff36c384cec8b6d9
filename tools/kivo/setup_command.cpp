#include "devicesetup/clock_file.h"
#include "devicesetup/setup_controller.h"
#include "tools/kivo/command_line.h"
#include "tools/kivo/commands.h"
#include "tools/kivo/json_writer.h"

#include <ostream>

namespace kivo::cli {
namespace {

using devicesetup::Setting;
using devicesetup::SetupController;

constexpr const char* kUsage = "usage: kivo setup show FOLDER [--json]\n"
                               "       kivo setup set FOLDER KEY=VALUE... [--summer-time]\n";
constexpr const char* kClockUsage = "usage: kivo clock FOLDER --time \"HH : MM : SS\"\n"
                                    "       kivo clock FOLDER --off\n";

// Answers the setup's questions as a script needs: create what is missing, report the rest.
class ScriptPrompts : public devicesetup::SetupPrompts {
public:
    explicit ScriptPrompts(std::ostream& err) : err_(err) {}
    void warn(i18n::Text message, const std::string& detail) override {
        err_ << "kivo setup: " << i18n::text(message, i18n::kEnglish)
             << (detail.empty() ? "" : " (" + detail + ")") << "\n";
    }
    void inform(i18n::Text) override {}
    bool ask(i18n::Text) override { return true; }
    std::optional<std::string> pickFolder(const std::string&) override { return std::nullopt; }

private:
    std::ostream& err_;
};

void printRecord(const devicesetup::SetupRecord& record, bool json, std::ostream& out) {
    const char* separator = "";
    out << (json ? "{" : "");
    for (int i = 0; i < devicesetup::kSettingCount; ++i) {
        const auto setting = static_cast<Setting>(i);
        const std::string_view key = devicesetup::keyOf(setting);
        if (json) {
            out << separator << jsonString(key) << ": " << jsonString(record.get(setting));
            separator = ", ";
        } else {
            out << key << "=" << record.get(setting) << "\n";
        }
    }
    out << (json ? "}\n" : "");
}

struct Assignment {
    Setting setting;
    std::string value;
};

std::optional<std::vector<Assignment>> parseAssignments(const std::vector<std::string>& args,
                                                        std::ostream& err) {
    std::vector<Assignment> assignments;
    for (const std::string& arg : args) {
        const std::size_t eq = arg.find('=');
        const auto setting = eq == std::string::npos
                                 ? std::nullopt
                                 : devicesetup::settingOfKey(std::string_view(arg).substr(0, eq));
        if (!setting) {
            err << "kivo setup: unknown setting \"" << arg.substr(0, eq)
                << "\"; nothing was written\n";
            return std::nullopt;
        }
        assignments.push_back({*setting, arg.substr(eq + 1)});
    }
    return assignments;
}

int setupShowOrSet(bool show, const std::vector<std::string>& rawArgs, std::ostream& out,
                   std::ostream& err) {
    Arguments args(rawArgs);
    const bool json = show && args.flag("--json");
    const bool summerTime = !show && args.flag("--summer-time");
    std::string error;
    const auto rest = args.positional(error);
    if (!rest || rest->empty() || (show && rest->size() != 1) || (!show && rest->size() < 2)) {
        err << (error.empty() ? "" : "kivo setup: " + error + "\n") << kUsage;
        return kExitUsage;
    }
    auto folder = existingFolder(rest->front(), err, "setup");
    if (!folder) {
        return kExitUsage;
    }
    const auto assignments =
        parseAssignments(std::vector<std::string>(rest->begin() + 1, rest->end()), err);
    if (!assignments) {
        return kExitUsage;
    }
    std::string lastPicked;
    ScriptPrompts prompts(err);
    SetupController controller(*folder, lastPicked, nullptr, prompts);
    const auto now = devicesetup::localNow();
    controller.prepare(now);
    if (controller.load(now) != SetupController::LoadOutcome::Loaded) {
        return kExitFailed; // the warning said why; an unreadable file is never overwritten
    }
    if (show) {
        printRecord(controller.record(), json, out);
        return kExitOk;
    }
    for (const Assignment& a : *assignments) {
        controller.record().set(a.setting, a.value);
    }
    if (summerTime) {
        controller.record().set(Setting::summerTimeEnable, "1");
    }
    return controller.save(now) == SetupController::SaveOutcome::Saved ? kExitOk : kExitFailed;
}

} // namespace

int setupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || (args[0] != "show" && args[0] != "set")) {
        err << kUsage;
        return kExitUsage;
    }
    return setupShowOrSet(args[0] == "show", std::vector<std::string>(args.begin() + 1, args.end()),
                          out, err);
}

int clockCommand(const std::vector<std::string>& rawArgs, std::ostream&, std::ostream& err) {
    Arguments args(rawArgs);
    const bool off = args.flag("--off");
    const auto time = args.option("--time");
    std::string error;
    const auto rest = args.positional(error);
    if (!rest || rest->size() != 1 || off == time.has_value()) {
        err << (error.empty() ? "" : "kivo clock: " + error + "\n") << kClockUsage;
        return kExitUsage;
    }
    const auto folder = existingFolder(rest->front(), err, "clock");
    if (!folder) {
        return kExitUsage;
    }
    devicesetup::SetupRecord record;
    record.set(Setting::sysTimeEnable, off ? "0" : "1");
    record.set(Setting::sysTime, time.value_or(""));
    const auto result = devicesetup::writeClockFile(*folder, record, devicesetup::localNow());
    if (!result.ok) {
        err << "kivo clock: " << result.error << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kivo::cli
