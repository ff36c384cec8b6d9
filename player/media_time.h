#pragma once

#include <cstdint>

namespace kivo::player {

// The engine counts in microseconds; the player's positions and durations are in 100-ns units
// (hns), the host's in milliseconds.
inline constexpr std::int64_t kHnsPerUs = 10;
inline constexpr std::int64_t kHnsPerMs = 10'000;
inline constexpr std::int64_t kHnsPerSecond = 10'000'000;
inline constexpr std::int64_t kUsPerMs = 1'000;
inline constexpr std::int64_t kUsPerSecond = 1'000'000;

} // namespace kivo::player
