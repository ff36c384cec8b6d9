#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The entry point every target defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kivo::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private folder of this process (ending in "/"), for readers that take a path.
const std::string& scratchFolder();
// Writes the input to a file of the scratch folder and answers its path.
std::string writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

} // namespace kivo::fuzz
