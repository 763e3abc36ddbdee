#pragma once

#include "combat/match/IDamager.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Ref.h"

class ProjectileFramework;

// One step of a projectile's flight; a plain object owned by its behaviour's chain.
class ProjectileProcessorModule : public IProjectile, public IDamager {
 public:
  explicit ProjectileProcessorModule(ProjectileFramework* context) : _ctx(context) {}
  ~ProjectileProcessorModule() override = default;
  ProjectileProcessorModule(const ProjectileProcessorModule&) = delete;
  ProjectileProcessorModule& operator=(const ProjectileProcessorModule&) = delete;

  bool IsEnabled() const { return isEnabled; }
  void IsEnabled(bool value) { isEnabled = value; }

  float Damage() const override { return damage; }
  void Damage(float value) override { damage = value; }

  // Not supported on a processor: they throw.
  engine::Ref<ProjectileMotorController> Motor() override;
  engine::Ref<WeaponController> Weapon() override;
  engine::Ref<PlayerController> Shooter() override;
  void DestroyProjectile() override {}

  void OnDespawned(engine::Vector3& /*velocity*/) override {}
  void OnHit(engine::Vector3& /*velocity*/, engine::Vector3& /*position*/, const engine::RaycastHit& /*hit*/,
             float /*fixedDeltaTime*/) override {}
  void OnSpawned(engine::Vector3& /*velocity*/, engine::Vector3 /*shootDirection*/,
                 engine::Ref<WeaponController> /*weapon*/) override {}
  void PostUpdate(float /*fixedDeltaTime*/) override {}
  void PreUpdate(float /*fixedDeltaTime*/) override {}
  void UpdateCurveRotation(engine::Vector3& /*velocity*/, engine::Quaternion& /*curveRotation*/,
                           float /*fixedDeltaTime*/) override {}
  void UpdateVelocity(engine::Vector3& /*velocity*/, float /*fixedDeltaTime*/) override {}

 protected:
  // The owning behaviour outlives its chain.
  ProjectileFramework* _ctx;
  bool isEnabled = false;
  float damage = 0.0f;
};
