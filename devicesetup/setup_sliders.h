#pragma once

#include "devicesetup/setup_record.h"

#include <array>
#include <string>

namespace kivo::devicesetup {

// How a setup slider's position turns into its setting's held value and back.
enum class SliderScale {
    Position,    // the value is the position
    FromOne,     // position + 1
    FiveMinutes, // 5 p + 5 minutes
    TempSafe,    // 5 p + 70 degrees
    TempStable,  // 5 p + 20 degrees
    VoltSafe,    // (p + 118) / 10 volts on 12 V, (p + 238) / 10 on 24 V
    VoltStart,   // (p + 120) / 10 volts on 12 V, (p + 240) / 10 on 24 V
};

struct SliderRule {
    int controlId;
    Setting setting;
    int maxPosition; // the slider runs from 0 to this
    SliderScale scale;
};

inline constexpr std::array<SliderRule, 10> kSliderRules = {{
    {1091, Setting::nmImpactSensi, 10, SliderScale::Position},
    {1092, Setting::pmImpactSensi, 2, SliderScale::FromOne},
    {1093, Setting::pmMdSensi, 2, SliderScale::FromOne},
    {1094, Setting::pmMdSensi2, 2, SliderScale::FromOne},
    {1102, Setting::pmAutoEnterTime, 3, SliderScale::FiveMinutes},
    {1111, Setting::audioOutVolume, 5, SliderScale::Position},
    {1190, Setting::sgTempSafeValue, 6, SliderScale::TempSafe},
    {1191, Setting::sgTempStableValue, 8, SliderScale::TempStable},
    {1198, Setting::sgBatSafeVoltage, 10, SliderScale::VoltSafe},
    {1199, Setting::sgBatStartVoltage, 10, SliderScale::VoltStart},
}};

// The held text for a slider at a position ("%d", or "%.1f" volts in the held battery system).
std::string sliderValueText(const SliderRule& rule, int position, const SetupRecord& record);
// The slider position for the held value; a value outside the slider's range gives a position
// outside it too (the slider pins it), and the held text stays as it is.
int sliderPosition(const SliderRule& rule, const SetupRecord& record);

} // namespace kivo::devicesetup
