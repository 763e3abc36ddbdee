#pragma once

#include <vector>

#include "combat/weapons/TurretPlayerDetector.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/math/Quaternion.h"

class MatchManager;

// A placed turret: locks onto the nearest enemy in its volume, turns its rotor toward it and, once the rotor faces a
// living lock, presses and releases its own trigger whenever a shot is due (nothing else ever presses it). Placed
// turrets stay for good, so only the newest one of each owner fires, and only in the round it was placed in.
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
  // Whether it was placed, and the match hub of the time (none in a scene without one) with its round then.
  engine::NonSerialized<bool> m_Placed{false};
  engine::NonSerialized<engine::Ref<MatchManager>> m_PlacedHub;
  engine::NonSerialized<int> m_PlacedRound{0};

  // A lock lasts until its target leaves the volume.
  void LockOnTarget(engine::Ref<HealthControllerFramework> target);
  void CheckAvailableTargets();
  // Told by the thrower once the turret stands with its owner set: it becomes that owner's newest turret and
  // belongs to the hub's current round.
  void OnPlaced();
  // Placed, still its owner's newest turret, and the round it was placed in is still on.
  bool MayFire() const;

  // Only the owner's death blocks a turret.
  bool PassedBlockedStates() override;
  // Shots leave from the rotor, not from the owner far away.
  engine::Ref<engine::Transform> ShotBase() const override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OwnersTurret {
    engine::Ref<engine::Component> owner;
    engine::Ref<TurretWeaponController> turret;
  };
  // The newest placed turret of each owner.
  inline static engine::PerContext<std::vector<OwnersTurret>> newestOfOwner;

  // A press when the rotor faces a living lock and the weapon rests with a shot due; the release once it aims.
  void FireAtLock(HealthControllerFramework& target, const engine::Quaternion& look);
  void TargetInRange(engine::Ref<HealthControllerFramework> target);
  void TargetOutOfRange(engine::Ref<HealthControllerFramework> target);
};
