#pragma once

#include <chrono>

namespace services::realtime::detail {

// Seconds on the machine's monotonic clock, for the transports' real-time stamps.
inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace services::realtime::detail
