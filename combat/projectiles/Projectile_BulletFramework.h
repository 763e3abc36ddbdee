#pragma once

#include <memory>

#include "combat/projectiles/ProjectileFramework.h"
#include "combat/projectiles/ProjectileProcessorChain.h"
#include "engine/core/NonSerialized.h"
#include "engine/render/TrailRenderer.h"

// The behaviour of every projectile: its lifecycle goes through a processor chain, and it is removed one frame
// after it is told to end.
class Projectile_BulletFramework : public ProjectileFramework {
  ENGINE_TYPE(Projectile_BulletFramework, "Tarnvale.Gameplay.Projectile_BulletFramework", ProjectileFramework)

 public:
  Projectile_BulletFramework() = default;

  int MaxReflects = 0;
  engine::Ref<engine::TrailRenderer> Trail;
  // Built by the creation hook; copies build their own.
  engine::NonSerialized<std::shared_ptr<ProjectileProcessorChain>> Processors;

  void OnCreated() override;
  void OnValidate() override;
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;
  void OnDespawned(engine::Vector3& velocity) override;
  void PreUpdate(float fixedDeltaTime) override;
  void UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                           float fixedDeltaTime) override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;
  void PostUpdate(float fixedDeltaTime) override;
  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;
  void DestroyProjectile() override;

  // Authoring aid only.
  bool DontUseReflect() const { return !SharedSettings.UseReflect; }

  int GetMaxReflects() const override { return MaxReflects; }
  void SetMaxReflects(int value) override { MaxReflects = value; }

 protected:
  ProjectileProcessorChain& Chain();
};

class Projectile_AssaultRifleBullet : public Projectile_BulletFramework {
  ENGINE_TYPE(Projectile_AssaultRifleBullet, "Tarnvale.Gameplay.Projectile_AssaultRifleBullet",
              Projectile_BulletFramework)

 public:
  Projectile_AssaultRifleBullet() = default;
};

// A utility that flies like a bullet.
class Projectile_UtilityBase : public Projectile_BulletFramework {
  ENGINE_TYPE(Projectile_UtilityBase, "Tarnvale.Gameplay.Projectile_UtilityBase", Projectile_BulletFramework)

 public:
  Projectile_UtilityBase() = default;
};
