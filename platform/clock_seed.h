// A seed that differs in every run: the system's high-resolution clock. The platforms hand it to
// the game when the load tick seeds Random.
#pragma once

#include <chrono>
#include <cstdint>

inline uint64_t SystemClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<uint64_t>(ticks);
}
