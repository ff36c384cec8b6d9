#pragma once

#include "devicesetup/setup_record.h"
#include "i18n/file_bytes.h"

#include <string>
#include <string_view>

namespace kivo::devicesetup {

inline constexpr std::string_view kClockFileName = "time.cfg";

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// The time box text split at its colons: non-empty runs between colons, trimmed, read as
// integers; a missing piece counts as 0. Values are not checked ("99" minutes stay 99).
TimeOfDay parseTimeBox(std::string_view text);

// "YYYY_MM_DD_hh_mm_ss": the local date of saving with the time of the time box.
std::string clockFileText(const LocalDateTime& now, std::string_view timeBox);

using ClockFileResult = i18n::FileWriteResult;

// Writes time.cfg into the folder (ending in "/") when System Time is on, replacing any old
// one as one step; deletes it when the switch is exactly "0" (a missing file is no error, a file
// that cannot be deleted is).
[[nodiscard]] ClockFileResult writeClockFile(const std::string& folder, const SetupRecord& record,
                                             const LocalDateTime& now);

// The zone label of an offset, or "UTC+14" style text for an offset outside the zone list.
std::string zoneLabelFor(int offsetHours, int languageIndex);
// "[GMT +09:00] Asia / Seoul", as the zone box shows it.
std::string zoneBoxText(int offsetHours, int languageIndex);
// "● [GMT +09:00] Asia / Seoul", as the zone picker's buttons show it.
std::string zoneButtonText(int offsetHours, int languageIndex);

} // namespace kivo::devicesetup
