/*
 * Declares the calls that carry a projectile through its life. Within one motor step the order is
 * PreUpdate, UpdateCurveRotation, UpdateVelocity, then the move, which may call OnHit, and last
 * PostUpdate.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class ProjectileMotorController;
class WeaponController;
class PlayerController;

// The contract between the motor and a projectile's behaviour. Vector and rotation references are in/out: the
// callee may change the caller's value.
class IProjectile {
 public:
  virtual ~IProjectile() = default;

  virtual engine::Ref<ProjectileMotorController> Motor() = 0;
  virtual engine::Ref<WeaponController> Weapon() = 0;
  virtual engine::Ref<PlayerController> Shooter() = 0;
  // The motor's Shoot passes its stored velocity here, so the value written becomes the launch
  // velocity.
  virtual void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                         engine::Ref<WeaponController> weapon) = 0;
  virtual void OnDespawned(engine::Vector3& velocity) = 0;
  virtual void PreUpdate(float fixedDeltaTime) = 0;
  virtual void UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                                   float fixedDeltaTime) = 0;
  virtual void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) = 0;
  virtual void PostUpdate(float fixedDeltaTime) = 0;
  // From the motor's sweep, `position` arrives as the place where the step began, and the object
  // is put at whatever value is left in it.
  virtual void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
                     float fixedDeltaTime) = 0;
  virtual void DestroyProjectile() = 0;
};
