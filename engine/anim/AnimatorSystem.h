#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {

class Animator;
class Context;

// The enabled animators of one Context, stepped after Update in the order they were enabled.
class AnimatorSystem {
 public:
  AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;
  ~AnimatorSystem();

  static AnimatorSystem& Current();

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Step();

 private:
  Context* context_;
  int hook_ = 0;
  std::vector<Ref<Animator>> animators_;
  SnapshotBuffer<Ref<Animator>> snapshot_;
};

}  // namespace engine
