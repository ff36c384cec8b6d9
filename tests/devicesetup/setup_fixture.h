#pragma once

#include "devicesetup/setup_record.h"

namespace kivo::devicesetup::fixture {

// The moment every setup test saves at.
inline constexpr LocalDateTime kNow{2012, 3, 7, 14, 5, 9};

// A record as the setup window starts it: flags of this system, defaults.
inline SetupRecord defaulted() {
    SetupRecord record;
    record.setAvailability();
    record.applyDefaults(kNow);
    return record;
}

} // namespace kivo::devicesetup::fixture
