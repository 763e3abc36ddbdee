#pragma once

#include <memory>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/IDamager.h"
#include "combat/match/IHealth.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// The health of a character or a target dummy, and the game's hit rules. Every operation is overridable (the
// networked health derives from it), and every internal step goes through the overridable form.
class HealthControllerFramework : public engine::Behaviour, public IHealth {
  ENGINE_TYPE(HealthControllerFramework, "Tarnvale.Gameplay.HealthControllerFramework", engine::Behaviour)

 public:
  HealthControllerFramework() = default;

  // Instance events are raised before their static twins.
  HealthChangeEvent OnHealthChange;
  HealthChangeEvent OnMaxHealthChange;
  HeathStateChangeEvent OnStateChange;
  // Raised for every health component of this game copy.
  inline static engine::PerContext<HealthChangeEvent> OnHealthChangeGlobal;
  inline static engine::PerContext<HealthChangeEvent> OnMaxHealthChangeGlobal;
  inline static engine::PerContext<HeathStateChangeEvent> OnStateChangeGlobal;

  int SubscribeOnHealthChange(std::weak_ptr<const void> life, HealthChangeHandler handler) override;
  void UnsubscribeOnHealthChange(int token) override;
  int SubscribeOnMaxHealthChange(std::weak_ptr<const void> life, HealthChangeHandler handler) override;
  void UnsubscribeOnMaxHealthChange(int token) override;
  int SubscribeOnStateChange(std::weak_ptr<const void> life, StateChangeHandler handler) override;
  void UnsubscribeOnStateChange(int token) override;

  float GetHealth() override;
  float GetMaxHealth() override;
  void SetHealth(float newHealth, DamageArgs args) override;
  void SetMaxHealth(float newMaxHealth) override;
  void AddHealth(DamageArgs args, float amountToAdd) override;
  void RemoveHealth(DamageArgs args, float amountToTake) override;
  HealthState GetState() override;
  void SetState(HealthState newState, DamageArgs args) override;
  bool IsDead() override;
  // Only a projectile whose shooter still exists hurts, only while a round is fought, never the shooter's side.
  void OnHit(engine::Ref<IDamager> damager) override;

  // Starting values; templates and scenes may set others.
  engine::NonSerialized<HealthState> _state{HealthState::Alive};
  float _health = 1.0f;
  float _maxHealth = 1.0f;
  bool _clampHealthLimit = true;
  bool _clampHealthToZero = true;

 protected:

  virtual float Health();
  // Stores and clamps.
  virtual void Health(float value);
  virtual float MaxHealth();
  virtual void MaxHealth(float value);
  virtual void ClampHealth();
  virtual void CheckForDeathLogic(DamageArgs args);
};
