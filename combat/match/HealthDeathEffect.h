#pragma once

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class HealthControllerFramework;

// Spawns an effect where its owner dies.
class HealthDeathEffect : public engine::Behaviour {
  ENGINE_TYPE(HealthDeathEffect, "Tarnvale.Gameplay.HealthDeathEffect", engine::Behaviour)

 public:
  HealthDeathEffect() = default;

  engine::Ref<engine::GameObject> Effect;
  // The effect becomes a child of this object; else it has no parent.
  bool AttachEffectToSpawnPosition = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Health_OnStateChange(HealthState newState, DamageArgs args);

  engine::NonSerialized<engine::Ref<HealthControllerFramework>> m_Health;
};
