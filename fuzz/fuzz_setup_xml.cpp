// The camera's setup.xml on a card; what is read is written back as the setup window saves it.
#include "devicesetup/setup_xml.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::devicesetup;
    SetupRecord record;
    if (parseSetupXml(kivo::fuzz::textOf(data, size), record).status == SetupReadResult::Read) {
        const std::string written = formatSetupXml(record);
        SetupRecord again;
        (void)parseSetupXml(written, again);
    }
    return 0;
}
