// The "info" database of a recording folder, opened as the viewer opens it when a recording is
// played, then changed once.
#include "annotations/annotation_store.h"
#include "fuzz/fuzz_support.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kivo::annotations;
    const std::string& folder = kivo::fuzz::scratchFolder();
    std::filesystem::remove(folder + "info.bak");
    kivo::fuzz::writeScratchFile("info", data, size);
    AnnotationStore store;
    if (store.load(folder, 130405123456.0, 60).ok) {
        (void)store.addBookmark(3);
        (void)store.storeMemo("memo");
    }
    store.close();
    return 0;
}
