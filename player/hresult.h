#pragma once

#include <cstdint>

namespace kivo::player {

// Result codes of the engine, the values the rest of the viewer was written against.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
// ReadNextSample: there are no more records.
inline constexpr HRESULT kNoMoreSamples = 38;
// Size of the buffer ReadNextSample fills.
inline constexpr std::int32_t kSampleBufferBytes = 1024;

inline bool succeeded(HRESULT hr) {
    return hr >= 0;
}

} // namespace kivo::player
