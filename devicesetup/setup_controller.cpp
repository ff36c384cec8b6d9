#include "devicesetup/setup_controller.h"

#include "app/settings.h"
#include "devicesetup/clock_file.h"

#include <filesystem>
#include <unistd.h>

namespace kivo::devicesetup {

SetupController::SetupController(std::string& setupFolder, std::string& lastPicked,
                                 const app::CIniFile* settings, SetupPrompts& prompts)
    : setupFolder_(setupFolder), lastPicked_(lastPicked), settings_(settings), prompts_(prompts) {}

void SetupController::prepare(const LocalDateTime& now) {
    record_.setAvailability();
    record_.applyDefaults(now);
}

bool SetupController::pickFolder() {
    const auto picked = prompts_.pickFolder(lastPicked_);
    if (!picked) {
        return false;
    }
    lastPicked_ = app::withTrailingSeparator(*picked);
    setupFolder_ = lastPicked_;
    if (settings_ != nullptr) {
        // Remembered for the user's next run only; the setup works without it.
        (void)app::writeSetupFolder(*settings_, setupFolder_);
    }
    return true;
}

void SetupController::applyDefaults(const LocalDateTime& now) {
    record_.applyDefaults(now);
}

SetupController::LoadOutcome SetupController::load(const LocalDateTime& now) {
    if (setupFolder_.empty()) {
        prompts_.warn(i18n::Text::SetupChooseFolder, {});
        if (!pickFolder()) {
            return LoadOutcome::NoFolder;
        }
    }
    applyDefaults(now);
    LoadOutcome outcome = LoadOutcome::Loaded;
    std::error_code ec;
    if (std::filesystem::exists(setupFilePath(), ec)) {
        const SetupReadResult read = readSetupFile(setupFilePath(), record_);
        if (read.status == SetupReadResult::Unreadable ||
            read.status == SetupReadResult::Malformed) {
            prompts_.warn(i18n::Text::SetupNotAvailable, read.error);
            outcome = LoadOutcome::NotReadable;
        }
    }
    (void)record_.changeBatterySystem(record_.heldBatterySystem());
    return outcome;
}

bool SetupController::setupFileIsWritable() const {
    return ::access(setupFilePath().c_str(), R_OK | W_OK) == 0;
}

SetupController::SaveOutcome SetupController::save(const LocalDateTime& now) {
    if (!setupFileIsWritable() && !prompts_.ask(i18n::Text::SetupCreateFileQuestion)) {
        return SaveOutcome::Declined;
    }
    std::string error;
    if (!writeSetupFile(setupFilePath(), record_, &error)) {
        // Unlike a silent "saved", the user learns that the card was not changed.
        prompts_.warn(i18n::Text::SetupNotAvailable, error);
        return SaveOutcome::Failed;
    }
    const ClockFileResult clock = writeClockFile(setupFolder_, record_, now);
    if (!clock.ok) {
        prompts_.warn(i18n::Text::SetupNotAvailable, clock.error);
        return SaveOutcome::Failed;
    }
    prompts_.inform(i18n::Text::SetupSaved);
    return SaveOutcome::Saved;
}

bool SetupController::resetToDefaults(const LocalDateTime& now) {
    if (!prompts_.ask(i18n::Text::SetupDefaultQuestion)) {
        return false;
    }
    applyDefaults(now);
    (void)record_.changeBatterySystem(record_.heldBatterySystem());
    return true;
}

} // namespace kivo::devicesetup
