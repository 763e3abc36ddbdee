#pragma once

#include <functional>
#include <memory>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/IDamager.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

// (healthBefore, healthAfter, args): health and maximum-health changes.
using HealthChangeEvent = engine::Event<float, float, DamageArgs>;
// (newState, args): state changes.
using HeathStateChangeEvent = engine::Event<HealthState, DamageArgs>;

// The health of a character or a target dummy; implemented by a component.
class IHealth {
 public:
  using HealthChangeHandler = std::function<void(float, float, DamageArgs)>;
  using StateChangeHandler = std::function<void(HealthState, DamageArgs)>;

  virtual ~IHealth() = default;

  // Subscriptions through the contract end when `life` expires (pass the subscriber's LifeToken()); the token
  // returned is for the matching unsubscribe.
  virtual int SubscribeOnHealthChange(std::weak_ptr<const void> life, HealthChangeHandler handler) = 0;
  virtual void UnsubscribeOnHealthChange(int token) = 0;
  virtual int SubscribeOnMaxHealthChange(std::weak_ptr<const void> life, HealthChangeHandler handler) = 0;
  virtual void UnsubscribeOnMaxHealthChange(int token) = 0;
  virtual int SubscribeOnStateChange(std::weak_ptr<const void> life, StateChangeHandler handler) = 0;
  virtual void UnsubscribeOnStateChange(int token) = 0;

  virtual void OnHit(engine::Ref<IDamager> damager) = 0;
  virtual float GetHealth() = 0;
  virtual float GetMaxHealth() = 0;
  virtual void SetHealth(float newHealth, DamageArgs args) = 0;
  virtual void SetMaxHealth(float newMaxHealth) = 0;
  virtual void AddHealth(DamageArgs args, float amountToAdd) = 0;
  virtual void RemoveHealth(DamageArgs args, float amountToTake) = 0;
  virtual HealthState GetState() = 0;
  virtual void SetState(HealthState newState, DamageArgs args) = 0;
  virtual bool IsDead() = 0;
};
