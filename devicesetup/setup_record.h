#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::devicesetup {

// Every value the setup editor holds, in the order the setup file lists them.
enum class Setting : int {
    productName,
    modelName,
    swVersion,
    hwVersion,
    videoQuality,
    audioInEnable,
    audioOutVolume,
    eventSoundEnable,
    gmt,
    nmImpactSensi,
    pmAutoEnterEnable,
    pmAutoEnterTime,
    pmImpactSensi,
    pmMdEnable,
    pmMdSensi,
    pmMdSensi2,
    sgBatVoltage,
    sgBatSafeEnable,
    sgBatSafeVoltage,
    sgBatStartVoltage,
    sgBatPmEnable,
    sgBatPmVoltage,
    sgTempSafeEnable,
    sgTempSafeValue,
    sgTempStableValue,
    sgLcdSafeEnable,
    sgLcdSafeValue,
    sgLcdStableValue,
    psLcdOffTime,
    psLcdOffTimeOn, // on/off sub-value of the screen auto-off
    seEnable,
    sePeriod,
    seMdWarning,
    seMdOperating,
    saPmReportEnable,
    saFormatPeriod, // days between card format alarms, "0" = off
    language,
    factoryReset,
    // Window-only values, never written to setup.xml.
    sysTimeEnable,
    sysDate,
    sysTime,
    gmtSetEnable,
    summerTimeEnable,
    Count
};
inline constexpr int kSettingCount = static_cast<int>(Setting::Count);

// The key of a setting as the files and the command line name it.
std::string_view keyOf(Setting setting);
std::optional<Setting> settingOfKey(std::string_view key);

// A local date and time, as the clock and the Time page use them.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalDateTime localNow();

// The battery system of the vehicle.
enum class BatterySystem { Volts12, Volts24 };

// Slider positions of the three voltages after a battery change (tenths of a volt above the
// slider's base).
struct VoltageSliders {
    int safe = 0;
    int start = 0;
    int parking = 0;
};

// The camera's setup as the editor holds it: texts in the form the window shows and the writer
// formats, with an availability flag per setting (some settings share one flag).
class SetupRecord {
public:
    SetupRecord() = default;

    const std::string& get(Setting setting) const { return values_[index(setting)]; }
    void set(Setting setting, std::string value) { values_[index(setting)] = std::move(value); }
    // A switch is on exactly when its text is "1".
    bool isOn(Setting setting) const { return get(setting) == "1"; }

    bool available(Setting setting) const { return flags_[index(flagOf(setting))]; }
    void setAvailable(Setting setting, bool available) {
        flags_[index(flagOf(setting))] = available;
    }
    // The flags of this system: active settings set, the inactive and carried ones clear.
    void setAvailability();

    // Every setting and window-only value to its default; the identity texts stay as they are.
    void applyDefaults(const LocalDateTime& now);

    // Sets the battery system and moves the three voltages into its range.
    VoltageSliders changeBatterySystem(BatterySystem system);
    // The system the held value names: "0" is 12 V, anything else 24 V.
    BatterySystem heldBatterySystem() const;

private:
    static std::size_t index(Setting s) { return static_cast<std::size_t>(s); }
    static Setting flagOf(Setting setting);

    std::array<std::string, kSettingCount> values_{};
    std::array<bool, kSettingCount> flags_{};
};

// "%04d / %02d / %02d" and "%02d : %02d : %02d", the forms of the Time page.
std::string formatSysDate(const LocalDateTime& t);
std::string formatSysTime(const LocalDateTime& t);

} // namespace kivo::devicesetup
