#pragma once

#include "drivedata/layout_readings.h"

#include <string>

namespace kivo::drivedata {

// The drive data of a recording written by another kind of camera: which layout applies is
// found from the file itself (its tracks and boxes) and then from side files beside it with
// its base name. layout is empty when none applies; the native records are read then.
LayoutReadings readForeignDriveData(const std::string& path);

} // namespace kivo::drivedata
