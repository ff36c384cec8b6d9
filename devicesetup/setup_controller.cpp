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
    unreadable_.clear();
    std::error_code ec;
    if (std::filesystem::exists(setupFilePath(), ec) || ec) {
        const SetupReadResult read = readSetupFile(setupFilePath(), record_);
        if (read.status == SetupReadResult::Unreadable ||
            read.status == SetupReadResult::Malformed) {
            prompts_.warn(i18n::Text::SetupNotAvailable, read.error);
            outcome = LoadOutcome::NotReadable;
        }
        if (read.status == SetupReadResult::Unreadable) {
            unreadable_ = read.error;
        }
    }
    (void)record_.changeBatterySystem(record_.heldBatterySystem());
    return outcome;
}

bool SetupController::setupFileIsWritable() const {
    return ::access(setupFilePath().c_str(), R_OK | W_OK) == 0;
}

SetupController::SaveOutcome SetupController::save(const LocalDateTime& now) {
    if (!unreadable_.empty()) {
        // A file that could not be read (a failing card, a folder of that name) may still hold
        // the user's settings: the defaults shown are no reason to write over it.
        prompts_.warn(i18n::Text::SetupNotAvailable, unreadable_);
        return SaveOutcome::Failed;
    }
    if (!setupFileIsWritable() && !prompts_.ask(i18n::Text::SetupCreateFileQuestion)) {
        return SaveOutcome::Declined;
    }
    if (record_.get(Setting::productName).empty()) {
        // The camera needs a name; the window shows the one written.
        record_.set(Setting::productName, std::string(kDefaultProductName));
    }
    const i18n::FileWriteResult written = writeSetupFile(setupFilePath(), record_);
    if (!written.ok) {
        // Unlike a silent "saved", the user learns that the card was not changed.
        prompts_.warn(i18n::Text::SetupNotAvailable, written.error);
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
