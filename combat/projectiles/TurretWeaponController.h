#pragma once

#include "combat/projectiles/TurretPlayerDetector.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/NonSerialized.h"
#include "engine/math/Quaternion.h"

// A placed turret: locks onto the nearest enemy in its volume, turns its rotor toward it and, once the rotor faces a
// living lock, presses and releases its own trigger whenever a shot is due (nothing else ever presses it).
class TurretWeaponController : public WeaponController {
  ENGINE_TYPE(TurretWeaponController, "Tarnvale.Gameplay.TurretWeaponController", WeaponController)

 public:
  TurretWeaponController() = default;

  TurretTargetEvent OnTargetLocked{engine::startsWithEmptyHandler};
  engine::Ref<TurretPlayerDetector> Detector;
  engine::Ref<engine::Transform> Rotor;
  float RotationSpeed = 45.0f;  // degrees per second
  // How far off the lock the rotor may point and still fire, degrees.
  float FireAngle = 5.0f;
  engine::NonSerialized<engine::Ref<HealthControllerFramework>> m_LockedTarget;
  // Identity until the first lock: the all-zero rotation is no orientation to give a rotor.
  engine::NonSerialized<engine::Quaternion> m_Rotation{engine::Quaternion::identity()};
  engine::NonSerialized<engine::Vector3> m_Direction;

  // A lock lasts until its target leaves the volume.
  void LockOnTarget(engine::Ref<HealthControllerFramework> target);
  void CheckAvailableTargets();

  // Only the owner's death blocks a turret.
  bool PassedBlockedStates() override;
  // Shots leave from the rotor, not from the owner far away.
  engine::Ref<engine::Transform> ShotBase() const override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A press when the rotor faces a living lock and the weapon rests with a shot due; the release once it aims.
  void FireAtLock(HealthControllerFramework& target, const engine::Quaternion& look);
  void TargetInRange(engine::Ref<HealthControllerFramework> target);
  void TargetOutOfRange(engine::Ref<HealthControllerFramework> target);
};
