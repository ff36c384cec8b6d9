// A file name found on a card, as the folder scan reads it.
#include "catalogue/recording_name.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::catalogue;
    const std::string_view name = kivo::fuzz::textOf(data, size);
    if (const auto parsed = parseRecordingName(name)) {
        for (int language = 0; language < 3; ++language) {
            (void)displayText(parsed->baseName, parsed->kind, language);
        }
        RecordingEntry entry;
        entry.baseName = parsed->baseName;
        entry.extension = parsed->extension;
        entry.recId = parsed->recId;
        entry.kind = parsed->kind;
        if (parsed->segment) {
            entry.scheme = parsed->segment->scheme;
            entry.rearBaseName = parsed->baseName;
            entry.rearExtension = parsed->extension;
        }
        (void)displayText(entry, 1);
        (void)recordingPath("/card/", entry);
        (void)rearRecordingPath("/card/", entry);
    }
    SameRecordingRule rule;
    (void)rule.accept(name);
    (void)rule.accept(name);
    return 0;
}
