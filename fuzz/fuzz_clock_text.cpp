// The time box text of the setup window, which becomes the camera's clock file.
#include "devicesetup/clock_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::devicesetup;
    const std::string_view text = kivo::fuzz::textOf(data, size);
    (void)parseTimeBox(text);
    (void)clockFileText(LocalDateTime{2013, 4, 5, 23, 59, 59}, text);
    return 0;
}
