#pragma once

#include "engine/core/Event.h"

namespace engine {

// Progress of background work (scene loads and unloads, requests); routines can co_await it.
class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // Raised once, when the operation completes. Subscribers added later are not called.
  Event<AsyncOperation&> completed;

  // For the producer: progress below 1 until Complete().
  void SetProgress(float progress);
  // Marks it done with progress 1 and raises `completed` (a throwing subscriber is logged).
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0;
};

}  // namespace engine
