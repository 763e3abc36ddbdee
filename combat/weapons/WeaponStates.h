#pragma once

#include <memory>

#include "combat/weapons/WeaponStateBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"

class IProjectileSettingsHolder;

// Holds an unequipped or blocked weapon; refills it outside round play.
class WeaponState_InActive final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float dt) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override {}
};

// Marks the weapons during a slot change; does nothing itself.
class WeaponState_Switching final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float /*dt*/) override {}
  void CheckSwitchState() override {}
  void EnterState() override {}
  void ExitState() override {}
};

class WeaponState_Idle final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  // Follows the owner's rotation.
  void Update(float dt) override;
  void CheckSwitchState() override;
  void EnterState() override {}
  void ExitState() override {}
};

class WeaponState_Reloading final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float dt) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override {}
};

// Narrows the aim cone while the fire control is held.
class WeaponState_Aiming final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float dt) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;
};

// A release that came a little early: fires as soon as the interval allows.
class WeaponState_QueuedShot final : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float dt) override;
  void CheckSwitchState() override {}
  void EnterState() override;
  void ExitState() override;
};

// One shot: the weapon's whole shoot sequence, then Idle or Reloading.
class WeaponState_Shooting final : public WeaponStateBase {
 public:
  explicit WeaponState_Shooting(engine::Ref<WeaponController> ctx);

  void Update(float /*dt*/) override {}
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override {}

  engine::Vector3 StartOrigin() const { return _startOrigin; }
  engine::Vector3 StartDirection() const { return _startDirection; }

  // Runs one shot without a state change. `newOrigin` is not used: projectiles start at the weapon's own muzzle.
  // Each spawned projectile is advanced by `delay` seconds one frame after it appears.
  void Shoot(const engine::Vector3& newOrigin, const engine::Vector3& newDirection, float delay);
  // The mask of the weapon's first projectile for the owner's side: own side or enemy.
  engine::LayerMask GetHitLayers();

 private:
  void SpawnProjectile(float angle, const engine::Ref<IProjectileSettingsHolder>& projectileTemplate,
                       const engine::Ref<engine::ParticleSystem>& muzzleTemplate, const engine::Vector3& newDirection,
                       float delay);
  void ResetShootPoint();

  engine::Vector3 _shootPointStartOrigin;
  engine::Vector3 _shootPointStartDirection;
  engine::Vector3 _startOrigin;
  engine::Vector3 _startDirection;
};
