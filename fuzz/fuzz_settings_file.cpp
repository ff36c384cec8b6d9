// The settings file beside the program, which anyone may have edited.
#include "app/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::app;
    const CIniFile file(kivo::fuzz::writeScratchFile("settings.ini", data, size));
    ViewerSettings settings;
    readSettings(file, settings);
    (void)file.read(kSettingsSection, "SETUPDIR");
    return 0;
}
