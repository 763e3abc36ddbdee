#pragma once

#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/physics/SphereCollider.h"

class TurretWeaponController;

// At its first hit, drops onto the ground by the surface and places a turret owned by the thrower; then ends.
class Projectile_TurretSpawner : public Projectile_BulletFramework {
  ENGINE_TYPE(Projectile_TurretSpawner, "Tarnvale.Gameplay.Projectile_TurretSpawner", Projectile_BulletFramework)

 public:
  Projectile_TurretSpawner();

  // Its radius is the placement radius.
  engine::Ref<engine::SphereCollider> RadiusSphere;
  engine::Ref<TurretWeaponController> TurretTemplate;
  engine::NonSerialized<bool> m_Spawned{false};
  engine::LayerMask WallLayer;
  engine::LayerMask GroundLayer;

  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;
  void SpawnTurret(engine::Vector3 position);
  // Where the turret goes for a hit; no nearby wall falls back to the hit point itself.
  engine::Vector3 PlacementFor(const engine::RaycastHit& hit);
};
