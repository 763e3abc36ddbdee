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
  // `f` on each top-level live tween, in creation order, over a copy in storage kept between walks: `f` may make,
  // complete or kill tweens.
  template<class F>
  void ForEachLive(F&& f) {
    SnapshotBuffer<std::shared_ptr<Tween>>::Lease live(liveSnapshots_);
    for (const auto& t : tweens_) {
      if (t->active_ && !t->nested_) live->push_back(t);
    }
    for (const auto& t : *live) f(*t);
  }
  // The same without a copy, for walks that change nothing.
  template<class F>
  void ForEachLiveInPlace(F&& f) const {
    for (const auto& t : tweens_) {
      if (t->active_ && !t->nested_ && f(*t)) return;
    }
  }

 private:
  void Prune();

  Context* context_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  SnapshotBuffer<std::shared_ptr<Tween>> snapshots_;
  SnapshotBuffer<std::shared_ptr<Tween>> liveSnapshots_;
  int updateHook_ = 0;
  int lateHook_ = 0;
};

}  // namespace engine
