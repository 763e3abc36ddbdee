#pragma once

#include "engine/math/AnimationCurve.h"
#include "toolkit/singletons/SingletonScriptable.h"

// Aim-assist tuning, the first asset of its type; remote configuration replaces all five values after start.
class AimAssistContainer : public IO::Quorbit::Library::Singleton::SingletonScriptable<AimAssistContainer> {
  ENGINE_TYPE(AimAssistContainer, "AimAssistContainer",
              IO::Quorbit::Library::Singleton::SingletonScriptable<AimAssistContainer>)

 public:
  AimAssistContainer() = default;

  // Over the angle between the aim and the direction to a target.
  engine::AnimationCurve AssistCurve;
  // Over the time since the assist on a target began.
  engine::AnimationCurve AssistTimeDecayCurve;
  // Over the distance to a target.
  engine::AnimationCurve AssistDistanceCurve;
  float MovementPredictionFactor = 1.0f;
  float AimAssistFactor = 1.0f;
};
