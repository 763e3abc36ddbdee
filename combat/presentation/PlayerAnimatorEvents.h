#pragma once

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"

// On the skin beside its animator: the clips' step and dash events, with steps limited to one per 0.1 s.
class PlayerAnimatorEvents : public engine::Behaviour, public engine::AnimationEventTarget {
  ENGINE_TYPE(PlayerAnimatorEvents, "Tarnvale.Gameplay.PlayerAnimatorEvents", engine::Behaviour)

 public:
  // Walk and run steps closer than this to the last one are dropped.
  static constexpr float MinStepInterval = 0.1f;

  PlayerAnimatorEvents() = default;

  engine::Event<> OnWalkStep;
  engine::Event<> OnRunStep;
  engine::Event<> OnStartDash;
  engine::Event<> OnLandDash;

  // Called by the animation clips by name.
  void WalkStep();
  void RunStep();
  void StartDash();
  void LandDash();

  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  bool PassStepLimit();

  // No step yet: the first one always sounds.
  engine::NonSerialized<float> m_LastStepTime{-1.0e9f};
};
