#pragma once

#include <functional>

#include "combat/match/HealthControllerFramework.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/physics/SphereCollider.h"

// Flies and bounces like a bullet, rolls under rigid-body physics when slow, and explodes after a delay.
class Projectile_Grenade : public Projectile_BulletFramework {
  ENGINE_TYPE(Projectile_Grenade, "Tarnvale.Gameplay.Projectile_Grenade", Projectile_BulletFramework)

 public:
  Projectile_Grenade() = default;

  // Its radius is the blast radius.
  engine::Ref<engine::SphereCollider> RadiusSphere;
  engine::LayerMask HitLayers;
  float detonateDelay = 5.0f;

  void OnCreated() override;
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;

  void ExecuteFunctionOnNearbyEnemies(const std::function<void(engine::Ref<HealthControllerFramework>)>& callback);
  void DamagePlayer(engine::Ref<HealthControllerFramework> health);

 private:
  engine::Routine Detonate();
};
