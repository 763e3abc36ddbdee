/*
 * Keeps the running tweens of a Context and advances them from its frame hooks. Add puts a tween
 * in the list; the Update and LateUpdate hooks call Step, which advances the matching tweens and
 * then prunes the list. Current finds the runner in per-Context storage.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
PerContext<TweenRunner> runner;
}

TweenRunner::TweenRunner() : context_(&Context::Current()) {
  FrameHooks& hooks = context_->Hooks();
  updateHook_ = hooks.Add(FramePhase::Update, "tweens", [this] {
    Step(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
  });
  lateHook_ = hooks.Add(FramePhase::LateUpdate, "late tweens", [this] {
    Step(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime());
  });
}

TweenRunner::~TweenRunner() {
  // The Context's hooks outlive its per-Context values.
  context_->Hooks().Remove(updateHook_);
  context_->Hooks().Remove(lateHook_);
}

TweenRunner& TweenRunner::Current() { return runner.Get(); }

void TweenRunner::Add(std::shared_ptr<Tween> tween) {
  if (tween) tweens_.push_back(std::move(tween));
}

void TweenRunner::Step(UpdateType type, float scaledDelta, float unscaledDelta) {
  // Tweens made while stepping wait for the next pass; a snapshot keeps killed ones safe to touch.
  SnapshotBuffer<std::shared_ptr<Tween>>::Lease snapshot(snapshots_, tweens_);
  for (const auto& t : *snapshot) {
    // An earlier tween in this walk may have killed this one or put it in a sequence, so the flags
    // are tested just before stepping.
    if (!t->active_ || t->nested_ || t->updateType_ != type) continue;
    t->Step(t->independent_ ? unscaledDelta : scaledDelta);
  }
  Prune();
}

void TweenRunner::Prune() {
  // Nested tweens leave too, as their sequence holds and advances them.
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->active_ || t->nested_; });
}

}  // namespace engine
