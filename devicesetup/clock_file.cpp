#include "devicesetup/clock_file.h"

#include "i18n/file_bytes.h"
#include "i18n/number_text.h"
#include "i18n/text_table.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace kivo::devicesetup {
namespace {

std::string signedHours(int offsetHours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[GMT %+03d:00] ", offsetHours);
    return buffer;
}

} // namespace

TimeOfDay parseTimeBox(std::string_view text) {
    std::vector<int> pieces;
    std::size_t start = 0;
    while (start <= text.size() && pieces.size() < 3) {
        std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            colon = text.size();
        }
        if (colon > start) {
            pieces.push_back(i18n::leadingInt(text.substr(start, colon - start)));
        }
        start = colon + 1;
    }
    pieces.resize(3, 0);
    return {pieces[0], pieces[1], pieces[2]};
}

std::string clockFileText(const LocalDateTime& now, std::string_view timeBox) {
    const TimeOfDay time = parseTimeBox(timeBox);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d_%02d_%02d_%02d_%02d_%02d", now.year, now.month,
                  now.day, time.hours, time.minutes, time.seconds);
    return buffer;
}

ClockFileResult writeClockFile(const std::string& folder, const SetupRecord& record,
                               const LocalDateTime& now) {
    const std::string path = folder + std::string(kClockFileName);
    if (record.get(Setting::sysTimeEnable) == "0") {
        // A clock file left behind would set the camera's clock to a stale time, so a file that
        // will not go is a failure like any other write (a missing one is none).
        std::error_code ec;
        if (!std::filesystem::remove(path, ec) && ec) {
            std::filesystem::remove(path, ec); // once more
        }
        if (ec) {
            return {false, "cannot delete " + path + ": " + ec.message()};
        }
        return {};
    }
    return i18n::replaceFileBytes(path, clockFileText(now, record.get(Setting::sysTime)));
}

std::string zoneLabelFor(int offsetHours, int languageIndex) {
    if (offsetHours < i18n::kMinZoneOffset || offsetHours > i18n::kMaxZoneOffset) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "UTC%+d", offsetHours);
        return buffer;
    }
    return std::string(i18n::zoneLabel(offsetHours, languageIndex));
}

std::string zoneBoxText(int offsetHours, int languageIndex) {
    return signedHours(offsetHours) + zoneLabelFor(offsetHours, languageIndex);
}

std::string zoneButtonText(int offsetHours, int languageIndex) {
    return "● " + zoneBoxText(offsetHours, languageIndex);
}

} // namespace kivo::devicesetup
