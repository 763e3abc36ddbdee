/*
 * Moves background work to its finished state once: later SetProgress and Complete calls return
 * early, even from a `completed` handler.
 */
#include "engine/core/AsyncOperation.h"

#include <algorithm>

#include "engine/core/Guard.h"

namespace engine {

void AsyncOperation::SetProgress(float progress) {
  if (done_) return;
  progress_ = std::clamp(progress, 0.0f, 0.999f);
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1.0f;
  Guard([this] { completed.Invoke(*this); });
}

}  // namespace engine
