/*
 * Turns named events from the animation clips into events that other components subscribe to;
 * steps pass a shared time limit, while dashes go straight through.
 */
#include "combat/presentation/PlayerAnimatorEvents.h"

#include "engine/core/Time.h"

bool PlayerAnimatorEvents::PassStepLimit() {
  const float now = engine::Time::time();
  // A dropped step leaves the stored time alone: of steps at 0, 0.06 and 0.12 s, the first and
  // third pass.
  if (now - *m_LastStepTime < MinStepInterval) return false;
  *m_LastStepTime = now;
  return true;
}

void PlayerAnimatorEvents::WalkStep() {
  if (PassStepLimit()) OnWalkStep.Invoke();
}

void PlayerAnimatorEvents::RunStep() {
  if (PassStepLimit()) OnRunStep.Invoke();
}

void PlayerAnimatorEvents::StartDash() { OnStartDash.Invoke(); }

void PlayerAnimatorEvents::LandDash() { OnLandDash.Invoke(); }

bool PlayerAnimatorEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
  static const engine::AnimationEventMethods<PlayerAnimatorEvents> methods{
      {"WalkStep", &PlayerAnimatorEvents::WalkStep},
      {"RunStep", &PlayerAnimatorEvents::RunStep},
      {"StartDash", &PlayerAnimatorEvents::StartDash},
      {"LandDash", &PlayerAnimatorEvents::LandDash}};
  return methods.Call(*this, event);
}
