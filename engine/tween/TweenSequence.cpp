/*
 * Plays tweens, callbacks and pauses along one timeline. Each appended entry is placed at the
 * current total duration, and Render walks the entries in order, advancing those the time has
 * reached. Appended tweens are marked nested, so the runner drops them and the sequence drives
 * them.
 */
#include "engine/tween/TweenSequence.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

TweenSequence::TweenSequence() : Tween(0.0f) {}

bool TweenSequence::CanEdit() const {
  if (started_ || !active_) {
    Log::Error("A sequence cannot be changed once it has started playing");
    return false;
  }
  return true;
}

TweenSequence& TweenSequence::Append(std::shared_ptr<Tween> tween) {
  if (!CanEdit()) return *this;
  if (!tween || tween.get() == this || tween->nested_ || tween->started_ || !tween->active_) {
    Log::Error("Only a new tween that is in no other sequence can be appended to a sequence");
    return *this;
  }
  tween->nested_ = true;
  if (targetId_ == 0 && tween->targetId_ != 0) {
    // So that the sequence is found (completed, killed) through the target of what it plays.
    targetId_ = tween->targetId_;
    targetLife_ = tween->targetLife_;
    hasLife_ = tween->hasLife_;
  }
  Entry e;
  e.at = duration_;
  // The length is read once, here. A 2 second tween, a 0.5 second interval and a callback give
  // entries at 0 and 2.5.
  duration_ += tween->TotalDuration();
  e.tween = std::move(tween);
  entries_.push_back(std::move(e));
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(TweenCallback callback) {
  if (!CanEdit()) return *this;
  Entry e;
  e.at = duration_;
  e.callback = std::move(callback);
  entries_.push_back(std::move(e));
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (!CanEdit()) return *this;
  duration_ += std::max(0.0f, seconds);
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  if (!CanEdit()) return *this;
  const float s = std::max(0.0f, seconds);
  // Shifting every entry equally keeps their order and spacing.
  for (Entry& e : entries_) e.at += s;
  duration_ += s;
  return *this;
}

void TweenSequence::Render(float bodyTime, bool fire) {
  float time = bodyTime;
  if (ease() != Ease::Unset && duration_ > 0.0f) time = EvaluateEase(ease(), bodyTime / duration_) * duration_;
  // At the end everything finishes, whatever rounding the sums of start times left.
  const bool atEnd = bodyTime >= duration_;
  // Entries are in timeline order; everything reached in this step runs in that order.
  for (Entry& e : entries_) {
    if (e.done) continue;
    // Start times never decrease along the list, so no later entry can be due either.
    if (!atEnd && time < e.at) break;
    if (e.tween) {
      e.tween->Advance(atEnd ? e.tween->TotalDuration() : time - e.at, fire);
      if (!e.tween->active_ || e.tween->complete_) e.done = true;
    } else {
      e.done = true;
      if (fire) Fire(e.callback);
    }
    // A callback or nested tween may have killed this sequence, and the remaining entries must
    // then not run.
    if (!active_) return;
  }
}

void TweenSequence::OnKilled() {
  for (Entry& e : entries_) {
    // The runner no longer lists nested tweens, so the kill is passed on here.
    if (e.tween) e.tween->KillNow(true);
  }
}

}  // namespace engine
