#pragma once

#include "drivedata/layout_readings.h"

#include <string>

namespace kivo::drivedata {

// The drive data of a recording written by another kind of camera, when the file itself carries
// them: which layout applies is found from its tracks and boxes. layout is empty when none
// applies; the native records are read then, and when there are none either, the side files
// beside the recording (readSideFiles).
LayoutReadings readForeignDriveData(const std::string& path);

} // namespace kivo::drivedata
