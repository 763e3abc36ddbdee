#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

// Something aim assist bends toward: registered while enabled, measuring its own movement each physics step.
class AimAssistTarget : public engine::Behaviour {
  ENGINE_TYPE(AimAssistTarget, "Tarnvale.Gameplay.AimAssistTarget", engine::Behaviour)

 public:
  AimAssistTarget() = default;

  // The enabled targets, in the order they were enabled.
  inline static engine::PerContext<std::vector<engine::Ref<AimAssistTarget>>> AimAssistTargets;

  // Displacement during the last physics step, and the position at its end.
  engine::NonSerialized<engine::Vector3> MoveDelta;
  engine::NonSerialized<engine::Vector3> LastPos;

  // Enabled and on an active object.
  bool Active() const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
};
