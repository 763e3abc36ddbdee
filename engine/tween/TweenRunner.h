#pragma once

#include <memory>
#include <vector>

#include "engine/core/SnapshotBuffer.h"
#include "engine/tween/Tween.h"

namespace engine {
class Context;
}

namespace engine {

// The running tweens of one Context, stepped from the frame hooks: normal tweens after Update, late ones after
// LateUpdate, each on scaled or unscaled time as it was set.
class TweenRunner {
 public:
  TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;
  ~TweenRunner();

  static TweenRunner& Current();

  void Add(std::shared_ptr<Tween> tween);
  void Step(UpdateType type, float scaledDelta, float unscaledDelta);
  // Top-level live tweens, in creation order.
  std::vector<std::shared_ptr<Tween>> Live() const;

 private:
  void Prune();

  Context* context_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  SnapshotBuffer<std::shared_ptr<Tween>> snapshots_;
  int updateHook_ = 0;
  int lateHook_ = 0;
};

}  // namespace engine
