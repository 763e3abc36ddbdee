/*
 * Carries a tween from its first step to its end. Step and Complete both go through Advance, which
 * moves the elapsed time, runs OnStart once the delay is over, renders the body and then fires the
 * callbacks. A callback may kill or complete its own tween, so the state flags are read again
 * after each one. KillNow ends a tween, and Restart makes it usable again. The functions by target
 * apply the same operations to the tweens of the current TweenRunner.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Elapsed time includes the delay, so changing it after the start would shift the body under a
  // running tween.
  if (!started_) delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool independentUpdate) {
  updateType_ = type;
  independent_ = independentUpdate;
  return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
  independent_ = independentUpdate;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  targetId_ = target.GetInstanceID();
  targetLife_ = target.LifeToken();
  // An empty weak_ptr also reports expired, so this flag tells a dead target from a tween that
  // never had one.
  hasLife_ = true;
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
  onUpdate_ = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
  onKill_ = std::move(callback);
  return *this;
}

bool Tween::TargetDied() const { return hasLife_ && targetLife_.expired(); }

void Tween::Fire(const TweenCallback& callback) const {
  if (!callback) return;
  // Game callbacks are guarded like every engine callback: a failure is logged and the tween goes on.
  try {
    // A copy: the callback may kill its own tween, which lets go of the original.
    const TweenCallback run = callback;
    run();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("Tween callback failed with an unknown exception");
  }
}

void Tween::Advance(float elapsed, bool fire) {
  if (!active_ || complete_) return;
  // Time never runs backwards and stops at the total: with delay 1 and duration 2, a request for
  // 3.5 gives 3.
  elapsed_ = std::max(elapsed_, std::min(elapsed, TotalDuration()));
  if (elapsed_ < delay_) return;
  // A transform tween whose transform died must not touch it.
  if (TargetDied()) {
    KillNow(false);
    return;
  }
  if (!started_) {
    started_ = true;
    OnStart();
    if (!active_) return;
  }
  const float body = std::min(elapsed_ - delay_, duration_);
  Render(body, fire);
  if (!active_) return;
  if (fire) Fire(onUpdate_);
  // OnUpdate may have killed the tween or finished it through Complete; the end must not be
  // handled twice.
  if (!active_ || complete_) return;
  if (elapsed_ >= TotalDuration()) {
    // Set before the callback, so that a Complete called from OnComplete returns at once.
    complete_ = true;
    if (fire) Fire(onComplete_);
    // A nested tween stays active after its end, because the sequence holding it does the killing.
    if (active_ && autoKill_ && !nested_) KillNow(true);
  }
}

void Tween::Step(float dt) {
  if (!active_ || paused_ || complete_) return;
  if (TargetDied()) {
    KillNow(false);
    return;
  }
  Advance(elapsed_ + std::max(0.0f, dt), true);
}

void Tween::Complete(bool withCallbacks) {
  if (!active_ || complete_) return;
  // Jumps over any remaining delay, so OnStart still runs first if it has not yet. A pause does
  // not prevent this.
  Advance(TotalDuration(), withCallbacks);
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  if (complete) Complete(true);
  // Completing has already killed a tween with auto-kill; one without it, or a nested one, is
  // killed here.
  if (active_) KillNow(true);
}

void Tween::KillNow(bool fireOnKill) {
  if (!active_) return;
  // Cleared first, so that a Kill made from OnKilled or the OnKill callback does nothing.
  active_ = false;
  OnKilled();
  // Dropping the callbacks breaks cycles through tweens that captured themselves.
  const TweenCallback onKill = std::move(onKill_);
  onKill_ = nullptr;
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
  if (fireOnKill) Fire(onKill);
}

void Tween::Restart(float duration) {
  duration_ = std::max(0.0f, duration);
  ease_ = Ease::Unset;
  delay_ = 0;
  // Advance never lowers the elapsed time, so a leftover value could finish the new run on its
  // first step.
  elapsed_ = 0;
  updateType_ = UpdateType::Normal;
  independent_ = false;
  autoKill_ = true;
  active_ = true;
  paused_ = false;
  started_ = false;
  complete_ = false;
  nested_ = false;
  inCallback_ = false;
  targetId_ = 0;
  hasLife_ = false;
  targetLife_.reset();
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
  onKill_ = nullptr;
}

void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }

Tweener::Tweener(float duration, std::function<void()> start, std::function<void(float eased, float linear)> apply)
    : Tween(duration), start_(std::move(start)), apply_(std::move(apply)) {}

void Tweener::OnStart() {
  if (start_) start_();
}

void Tweener::Render(float bodyTime, bool /*fire*/) {
  // A zero duration counts as finished, which avoids the division and applies the end value at
  // once.
  const float linear = duration_ > 0.0f ? std::clamp(bodyTime / duration_, 0.0f, 1.0f) : 1.0f;
  if (apply_) apply_(EvaluateEase(ease(), linear), linear);
}

// --- By target.

int Tween::CompleteTarget(int targetId, bool withCallbacks) {
  int count = 0;
  TweenRunner::Current().ForEachLive([&](Tween& t) {
    // Id 0 means no target and matches nothing; otherwise it would complete every tween without
    // one.
    if (t.targetId_ != targetId || targetId == 0 || !t.active_ || t.complete_) return;
    t.Complete(withCallbacks);
    ++count;
  });
  return count;
}

int Tween::CompleteTarget(const Object& target, bool withCallbacks) {
  return CompleteTarget(target.GetInstanceID(), withCallbacks);
}

int Tween::KillTarget(int targetId, bool complete) {
  int count = 0;
  TweenRunner::Current().ForEachLive([&](Tween& t) {
    if (t.targetId_ != targetId || targetId == 0 || !t.active_) return;
    t.Kill(complete);
    ++count;
  });
  return count;
}

int Tween::KillTarget(const Object& target, bool complete) { return KillTarget(target.GetInstanceID(), complete); }

bool Tween::IsTweening(int targetId) {
  if (targetId == 0) return false;
  bool found = false;
  TweenRunner::Current().ForEachLiveInPlace([&](const Tween& t) {
    // Each visited tween overwrites the result, so it relies on the walk ending when true is
    // returned. Paused and completed tweens do not count.
    found = t.targetId_ == targetId && t.IsPlaying();
    return found;
  });
  return found;
}

bool Tween::IsTweening(const Object& target) { return IsTweening(target.GetInstanceID()); }

int Tween::KillAll(bool complete) {
  int count = 0;
  TweenRunner::Current().ForEachLive([&](Tween& t) {
    if (!t.active_) return;
    t.Kill(complete);
    ++count;
  });
  return count;
}

int Tween::ActiveCount() {
  int count = 0;
  TweenRunner::Current().ForEachLiveInPlace([&](const Tween&) {
    ++count;
    return false;
  });
  return count;
}

}  // namespace engine
