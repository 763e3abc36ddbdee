#pragma once

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/IHealth.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class HealthControllerFramework;
class PlayerController;
class PlayerWeaponEventsWrapper;
class WeaponController;

// The local player's first shot, move, aim, hit on anything with health, and death, each once per installation
// (the save record keeps the flags). Sits on every character; bots and other clients' characters send nothing.
class CharacterAnalyticsListener : public engine::Behaviour {
  ENGINE_TYPE(CharacterAnalyticsListener, "CharacterAnalyticsListener", engine::Behaviour)

 public:
  CharacterAnalyticsListener() = default;
  CharacterAnalyticsListener(const CharacterAnalyticsListener&) = default;

  // The character's parts, then the five subscriptions, kept for the character's life.
  void Awake() override;

  void M_PlayerDeathHandler_OnStateChange(HealthState newState, DamageArgs args);
  void M_PlayerController_OnMoveDirection(engine::Vector3 direction);
  void M_PlayerWeaponEventsWrapper_OnWeaponHit(engine::Ref<IProjectile> projectile, engine::Ref<IHealth> target,
                                               engine::RaycastHit hit);
  void M_PlayerWeaponEventsWrapper_OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin,
                                                 engine::Vector3 direction);
  void M_PlayerWeaponEventsWrapper_OnAimPerformed();
  // A human character that this client drives.
  bool CheckCurruntPlayer() const;

  engine::NonSerialized<bool> isAI{false};

 private:
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEventsWrapper;
  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<engine::Ref<HealthControllerFramework>> m_PlayerDeathHandler;
};
