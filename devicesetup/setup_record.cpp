#include "devicesetup/setup_record.h"

#include "i18n/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kivo::devicesetup {
namespace {

struct SettingInfo {
    std::string_view key;
    const char* defaultValue; // nullptr: the defaults leave it alone
    bool active;              // availability in this system
};

// Indexed by Setting.
constexpr std::array<SettingInfo, kSettingCount> kSettings = {{
    {"productName", nullptr, true},
    {"modelName", nullptr, true},
    {"swVersion", nullptr, true},
    {"hwVersion", nullptr, true},
    {"videoQuality", "3", true},
    {"audioInEnable", "1", true},
    {"audioOutVolume", "4", true},
    {"eventSoundEnable", "1", true},
    {"gmt", "09", true},
    {"nmImpactSensi", "5", true},
    {"pmAutoEnterEnable", "1", true},
    {"pmAutoEnterTime", "10", true},
    {"pmImpactSensi", "2", true},
    {"pmMdEnable", "1", true},
    {"pmMdSensi", "2", true},
    {"pmMdSensi2", "2", true},
    {"sgBatVoltage", "0", true},
    {"sgBatSafeEnable", "1", true},
    {"sgBatSafeVoltage", "12.0", true},
    {"sgBatStartVoltage", "12.5", true},
    {"sgBatPmEnable", "1", false}, // carried without a control
    {"sgBatPmVoltage", "12.5", false},
    {"sgTempSafeEnable", "0", true},
    {"sgTempSafeValue", "80", true},
    {"sgTempStableValue", "60", true},
    {"sgLcdSafeEnable", "1", false},
    {"sgLcdSafeValue", "85", false},
    {"sgLcdStableValue", "80", false},
    {"psLcdOffTime", "0", false},
    {"psLcdOffTimeOn", "0", false},
    {"seEnable", "1", true},
    {"sePeriod", "500", false},
    {"seMdWarning", "1", true},
    {"seMdOperating", "2", false},
    {"saPmReportEnable", "1", false},
    {"saFormatPeriod", "20", false},
    {"language", "ENG", true},
    {"factoryReset", "0", true},
    {"sysTimeEnable", "0", true},
    {"sysDate", nullptr, true}, // today, set by applyDefaults
    {"sysTime", nullptr, true},
    {"gmtSetEnable", "0", true},
    {"summerTimeEnable", "0", true},
}};

constexpr int kTenthsPerVolt = 10;
// 24 V values sit 12 V above their 12 V twins.
constexpr int kSystemShiftTenths = 120;

// Where each voltage leaves the 12 V range and enters the 24 V one, and its slider bases.
struct VoltageRange {
    Setting setting;
    int above12; // tenths: a 12 V value above this moves down
    int below24; // tenths: a 24 V value below this moves up
    int sliderBase12;
    int sliderBase24;
};
constexpr std::array<VoltageRange, 3> kVoltages = {{
    {Setting::sgBatSafeVoltage, 128, 238, 118, 238},
    {Setting::sgBatStartVoltage, 130, 240, 120, 240},
    {Setting::sgBatPmVoltage, 130, 245, 125, 245},
}};

// Tenths of a volt with the fraction cut off; a value beyond any battery's is held in int.
int tenthsOf(const std::string& volts) {
    constexpr double kMaxTenths = 1e6;
    const double tenths = std::trunc(i18n::leadingDouble(volts) * kTenthsPerVolt);
    return static_cast<int>(std::isnan(tenths) ? 0.0 : std::clamp(tenths, -kMaxTenths, kMaxTenths));
}

} // namespace

std::string_view keyOf(Setting setting) {
    return kSettings[static_cast<std::size_t>(setting)].key;
}

std::optional<Setting> settingOfKey(std::string_view key) {
    for (int i = 0; i < kSettingCount; ++i) {
        if (kSettings[static_cast<std::size_t>(i)].key == key) {
            return static_cast<Setting>(i);
        }
    }
    return std::nullopt;
}

LocalDateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string formatSysDate(const LocalDateTime& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d / %02d / %02d", t.year, t.month, t.day);
    return buffer;
}

std::string formatSysTime(const LocalDateTime& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d : %02d : %02d", t.hour, t.minute, t.second);
    return buffer;
}

Setting SetupRecord::flagOf(Setting setting) {
    switch (setting) {
    case Setting::gmtSetEnable:
    case Setting::summerTimeEnable:
        return Setting::gmt;
    case Setting::sysDate:
    case Setting::sysTime:
        return Setting::sysTimeEnable;
    case Setting::psLcdOffTimeOn:
        return Setting::psLcdOffTime;
    default:
        return setting;
    }
}

void SetupRecord::setAvailability() {
    for (int i = 0; i < kSettingCount; ++i) {
        const auto setting = static_cast<Setting>(i);
        if (flagOf(setting) == setting) {
            setAvailable(setting, kSettings[static_cast<std::size_t>(i)].active);
        }
    }
}

void SetupRecord::applyDefaults(const LocalDateTime& now) {
    for (int i = 0; i < kSettingCount; ++i) {
        if (const char* value = kSettings[static_cast<std::size_t>(i)].defaultValue) {
            values_[static_cast<std::size_t>(i)] = value;
        }
    }
    set(Setting::sysDate, formatSysDate(now));
    set(Setting::sysTime, formatSysTime(now));
}

BatterySystem SetupRecord::heldBatterySystem() const {
    return get(Setting::sgBatVoltage) == "0" ? BatterySystem::Volts12 : BatterySystem::Volts24;
}

VoltageSliders SetupRecord::changeBatterySystem(BatterySystem system) {
    const bool volts24 = system == BatterySystem::Volts24;
    set(Setting::sgBatVoltage, volts24 ? "1" : "0");
    std::array<int, 3> sliders{};
    for (std::size_t i = 0; i < kVoltages.size(); ++i) {
        const VoltageRange& range = kVoltages[i];
        int tenths = tenthsOf(get(range.setting));
        if (!volts24 && tenths > range.above12) {
            tenths -= kSystemShiftTenths;
        } else if (volts24 && tenths < range.below24) {
            tenths += kSystemShiftTenths;
        }
        set(range.setting, i18n::fixedText(tenths / static_cast<double>(kTenthsPerVolt), 1));
        sliders[i] = tenths - (volts24 ? range.sliderBase24 : range.sliderBase12);
    }
    return {sliders[0], sliders[1], sliders[2]};
}

} // namespace kivo::devicesetup
