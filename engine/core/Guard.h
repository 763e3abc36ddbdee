#pragma once

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// Every call the engine makes into game code goes through here: a failure is logged and the pass goes on.
template<class F>
void Guard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("Unknown exception in an engine callback");
  }
}

}  // namespace engine
