#include "devicesetup/setup_record.h"
#include "tests/devicesetup/setup_fixture.h"

#include <gtest/gtest.h>

namespace kivo::devicesetup {
namespace {

using fixture::defaulted;
using fixture::kNow;

TEST(SetupRecord, DefaultsLeaveTheIdentityTexts) {
    SetupRecord record;
    record.set(Setting::productName, "QX2");
    record.set(Setting::hwVersion, "1.0");
    record.set(Setting::videoQuality, "1");
    record.applyDefaults(kNow);
    EXPECT_EQ(record.get(Setting::productName), "QX2");
    EXPECT_EQ(record.get(Setting::hwVersion), "1.0");
    EXPECT_EQ(record.get(Setting::videoQuality), "3");
    EXPECT_EQ(record.get(Setting::gmt), "09");
    EXPECT_EQ(record.get(Setting::language), "ENG");
    EXPECT_EQ(record.get(Setting::sysDate), "2012 / 03 / 07");
    EXPECT_EQ(record.get(Setting::sysTime), "14 : 05 : 09");
}

TEST(SetupRecord, OnlyTheTextOneIsOn) {
    SetupRecord record;
    for (const char* text : {"true", "2", "", "01", "True"}) {
        record.set(Setting::seEnable, text);
        EXPECT_FALSE(record.isOn(Setting::seEnable)) << text;
    }
    record.set(Setting::seEnable, "1");
    EXPECT_TRUE(record.isOn(Setting::seEnable));
}

TEST(SetupRecord, AvailabilityIsSharedWithinAGroup) {
    SetupRecord record = defaulted();
    EXPECT_TRUE(record.available(Setting::eventSoundEnable));
    EXPECT_FALSE(record.available(Setting::sgBatPmVoltage));
    EXPECT_FALSE(record.available(Setting::psLcdOffTimeOn));
    record.setAvailable(Setting::summerTimeEnable, false);
    EXPECT_FALSE(record.available(Setting::gmt));
    EXPECT_FALSE(record.available(Setting::gmtSetEnable));
    EXPECT_TRUE(record.available(Setting::sysTime));
}

TEST(SetupRecord, BatteryChangeMovesVoltagesIntoTheSystemsRange) {
    struct Case {
        Setting setting;
        const char* held;
        BatterySystem system;
        const char* expected;
        int slider;
    };
    const Case cases[] = {
        {Setting::sgBatSafeVoltage, "24.0", BatterySystem::Volts12, "12.0", 2},
        {Setting::sgBatSafeVoltage, "12.0", BatterySystem::Volts24, "24.0", 2},
        {Setting::sgBatPmVoltage, "24.6", BatterySystem::Volts24, "24.6", 1},
        {Setting::sgBatPmVoltage, "24.6", BatterySystem::Volts12, "12.6", 1},
        {Setting::sgBatStartVoltage, "12.3", BatterySystem::Volts12, "12.3", 3},
        {Setting::sgBatStartVoltage, "12.3", BatterySystem::Volts24, "24.3", 3},
        {Setting::sgBatSafeVoltage, "12", BatterySystem::Volts12, "12.0", 2},
        {Setting::sgBatSafeVoltage, "40.0", BatterySystem::Volts12, "28.0", 162}, // shifted once
    };
    for (const Case& c : cases) {
        SetupRecord record = defaulted();
        record.set(c.setting, c.held);
        const VoltageSliders sliders = record.changeBatterySystem(c.system);
        EXPECT_EQ(record.get(c.setting), c.expected) << c.held;
        const int slider = c.setting == Setting::sgBatSafeVoltage    ? sliders.safe
                           : c.setting == Setting::sgBatStartVoltage ? sliders.start
                                                                     : sliders.parking;
        EXPECT_EQ(slider, c.slider) << c.held;
        EXPECT_EQ(record.get(Setting::sgBatVoltage),
                  c.system == BatterySystem::Volts24 ? "1" : "0");
    }
}

TEST(SetupRecord, AnyHeldSystemButZeroIs24Volts) {
    SetupRecord record = defaulted();
    record.set(Setting::sgBatVoltage, "2");
    EXPECT_EQ(record.heldBatterySystem(), BatterySystem::Volts24);
    record.set(Setting::sgBatVoltage, "0");
    EXPECT_EQ(record.heldBatterySystem(), BatterySystem::Volts12);
}

} // namespace
} // namespace kivo::devicesetup
