#pragma once

#include <chrono>

// The system's monotonic clock, which the benchmark script reads too (time.monotonic), so that
// a program can say when something happened relative to the moment the script started it.
inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
