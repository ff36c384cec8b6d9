#pragma once

#include "app/ini_file.h"
#include "devicesetup/setup_record.h"
#include "devicesetup/setup_xml.h"
#include "i18n/text_table.h"

#include <optional>
#include <string>

namespace kivo::devicesetup {

// What the setup window asks the user and tells them; tests answer for the user.
class SetupPrompts {
public:
    virtual ~SetupPrompts() = default;
    virtual void warn(i18n::Text message, const std::string& detail) = 0;
    virtual void inform(i18n::Text message) = 0;
    // A yes/no question; true for Yes.
    virtual bool ask(i18n::Text question) = 0;
    // The folder picker, opening on startFolder; nothing when cancelled.
    virtual std::optional<std::string> pickFolder(const std::string& startFolder) = 0;
};

// The setup window's work without the window: where the setup files live, loading them into a
// record, saving the record with the clock file, and the defaults.
class SetupController {
public:
    // setupFolder belongs to the main window and outlives the setup window; lastPicked is the
    // folder the picker last chose, program-wide; settings receives each chosen folder.
    SetupController(std::string& setupFolder, std::string& lastPicked,
                    const app::CIniFile* settings, SetupPrompts& prompts);

    SetupRecord& record() { return record_; }
    const std::string& setupFolder() const { return setupFolder_; }
    std::string setupFilePath() const { return setupFolder_ + std::string(kSetupFileName); }

    // The folder picker; a chosen folder becomes the setup folder at once.
    bool pickFolder();

    enum class LoadOutcome {
        Loaded,      // the record holds the file's values (or the defaults without a file)
        NotReadable, // the file could not be read: defaults and a warning
        NoFolder,    // no folder was picked: the window closes
    };
    // Defaults, then the file, then the held battery system applied to the voltages.
    LoadOutcome load(const LocalDateTime& now);

    enum class SaveOutcome {
        Saved,    // both files written; the window closes
        Declined, // the user chose not to create the file; nothing written
        Failed,   // a write failed, or the old file could not be read; the user was told and
                  // the window stays open
    };
    SaveOutcome save(const LocalDateTime& now);

    // Asks first; answers whether the defaults were applied.
    bool resetToDefaults(const LocalDateTime& now);

    // Sets the record's flags and defaults for a fresh window.
    void prepare(const LocalDateTime& now);

private:
    void applyDefaults(const LocalDateTime& now);
    bool setupFileIsWritable() const;

    std::string& setupFolder_;
    std::string& lastPicked_;
    const app::CIniFile* settings_;
    SetupPrompts& prompts_;
    SetupRecord record_;
    std::string unreadable_; // why the folder's setup file could not be read, if it could not
};

} // namespace kivo::devicesetup
