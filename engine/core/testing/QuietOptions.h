#pragma once

#include "engine/core/Context.h"

namespace engine::testing {

// A Context that keeps its log off the console; tests read it through LogCapture.
inline ContextOptions QuietOptions() {
  ContextOptions o;
  o.echoLog = false;
  return o;
}

}  // namespace engine::testing
