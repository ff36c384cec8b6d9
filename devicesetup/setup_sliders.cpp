#include "devicesetup/setup_sliders.h"

#include "i18n/number_text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kivo::devicesetup {
namespace {

constexpr int kTenthsPerVolt = 10;
constexpr int kMinutesPerStep = 5;
constexpr int kDegreesPerStep = 5;
constexpr int kFirstMinutes = 5;
constexpr int kTempSafeBase = 70;
constexpr int kTempStableBase = 20;

// Slider bases of the voltages, in tenths of a volt, by battery system.
struct VoltBase {
    int volts12;
    int volts24;
};
constexpr VoltBase kSafeBase{118, 238};
constexpr VoltBase kStartBase{120, 240};

int baseTenths(const VoltBase& base, const SetupRecord& record) {
    return record.heldBatterySystem() == BatterySystem::Volts12 ? base.volts12 : base.volts24;
}

// Within int whatever the file held: a wrapped position would put the thumb at the other end.
int clampedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int tenthsOf(const std::string& volts) {
    constexpr double kMaxTenths = 1e6;
    const double tenths = std::trunc(i18n::leadingDouble(volts) * kTenthsPerVolt);
    return static_cast<int>(std::isnan(tenths) ? 0.0 : std::clamp(tenths, -kMaxTenths, kMaxTenths));
}

std::string voltText(int tenths) {
    return i18n::fixedText(tenths / static_cast<double>(kTenthsPerVolt), 1);
}

} // namespace

std::string sliderValueText(const SliderRule& rule, int position, const SetupRecord& record) {
    const long long p = position;
    switch (rule.scale) {
    case SliderScale::Position:
        return std::to_string(p);
    case SliderScale::FromOne:
        return std::to_string(p + 1);
    case SliderScale::FiveMinutes:
        return std::to_string(kMinutesPerStep * p + kFirstMinutes);
    case SliderScale::TempSafe:
        return std::to_string(kDegreesPerStep * p + kTempSafeBase);
    case SliderScale::TempStable:
        return std::to_string(kDegreesPerStep * p + kTempStableBase);
    case SliderScale::VoltSafe:
        return voltText(position + baseTenths(kSafeBase, record));
    case SliderScale::VoltStart:
        return voltText(position + baseTenths(kStartBase, record));
    }
    return {};
}

int sliderPosition(const SliderRule& rule, const SetupRecord& record) {
    const std::string& held = record.get(rule.setting);
    const long long v = i18n::leadingInt(held);
    switch (rule.scale) {
    case SliderScale::Position:
        return clampedInt(v);
    case SliderScale::FromOne:
        return clampedInt(v - 1);
    case SliderScale::FiveMinutes:
        return clampedInt(v / kMinutesPerStep - 1);
    case SliderScale::TempSafe:
        return clampedInt((v - kTempSafeBase) / kDegreesPerStep);
    case SliderScale::TempStable:
        return clampedInt((v - kTempStableBase) / kDegreesPerStep);
    case SliderScale::VoltSafe:
        return tenthsOf(held) - baseTenths(kSafeBase, record);
    case SliderScale::VoltStart:
        return tenthsOf(held) - baseTenths(kStartBase, record);
    }
    return 0;
}

} // namespace kivo::devicesetup
