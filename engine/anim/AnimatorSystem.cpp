/*
 * Keeps the animators of one Context and steps them from a hook in its Update phase. Add and
 * Remove edit the list, while Step walks a snapshot of it and hands each animator the scaled or
 * unscaled delta its update mode picks.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <exception>

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
PerContext<AnimatorSystem> systems;
}

AnimatorSystem::AnimatorSystem() : context_(&Context::Current()) {
  // After the scaled tweens of the same phase, as the frame loop lists them.
  hook_ = context_->Hooks().Add(FramePhase::Update, "animator", [this] { Step(); }, 10);
}

// The hook's callback captures this, so it must not outlive the system.
AnimatorSystem::~AnimatorSystem() { context_->Hooks().Remove(hook_); }

AnimatorSystem& AnimatorSystem::Current() { return systems.Get(); }

void AnimatorSystem::Add(Animator& animator) {
  Ref<Animator> ref(animator);
  if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimatorSystem::Remove(Animator& animator) {
  Ref<Animator> ref(animator);
  std::erase_if(animators_, [&](const Ref<Animator>& a) { return a == ref; });
}

void AnimatorSystem::Step() {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  // Events fired by a step can enable or disable animators; the copy keeps the loop valid while
  // animators_ changes.
  SnapshotBuffer<Ref<Animator>>::Lease snapshot(snapshot_, animators_);
  for (const Ref<Animator>& ref : *snapshot) {
    Animator* a = ref.TryGet();
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    const float dt = a->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // One animator's exception is logged and the rest still step.
    try {
      a->Step(dt);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

}  // namespace engine
