#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// Game-wide static events.
class GameEvents {
 public:
  // A server time arrived, as a file time (100-ns ticks since 1601-01-01 UTC).
  inline static engine::PerContext<engine::Event<std::int64_t>> ServerTimeDownloaded{
      engine::Event<std::int64_t>(engine::startsWithEmptyHandler)};

  static void CallServerTimeDownloaded(std::int64_t fileTime) { ServerTimeDownloaded->Invoke(fileTime); }
};
