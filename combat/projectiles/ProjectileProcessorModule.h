#pragma once

#include <cstdint>

#include "combat/match/IDamager.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Ref.h"

class ProjectileFramework;
class ProjectileProcessorChain;

// One step of a projectile's flight; a plain object owned by its behaviour's chain.
class ProjectileProcessorModule : public IProjectile, public IDamager {
 public:
  explicit ProjectileProcessorModule(ProjectileFramework* context) : _ctx(context) {}
  ~ProjectileProcessorModule() override = default;
  ProjectileProcessorModule(const ProjectileProcessorModule&) = delete;
  ProjectileProcessorModule& operator=(const ProjectileProcessorModule&) = delete;

  // The lifecycle calls, as bits of Hooks().
  enum Hook : unsigned {
    kOnDespawned = 1u << 0,
    kOnHit = 1u << 1,
    kOnSpawned = 1u << 2,
    kPostUpdate = 1u << 3,
    kPreUpdate = 1u << 4,
    kUpdateCurveRotation = 1u << 5,
    kUpdateVelocity = 1u << 6,
    kAllHooks = (1u << 7) - 1,
  };
  // The calls this processor acts on; a chain does not make the others, which do nothing. Asked once, when a chain
  // takes the processor in. A processor that does not say acts on all of them.
  virtual unsigned Hooks() const { return kAllHooks; }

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

 private:
  friend class ProjectileProcessorChain;
  // Hooks() as the chain that took it in heard it; everything for one put in some other way. Beside the flag, in
  // what was padding.
  std::uint8_t hooks_ = kAllHooks;

 protected:
  float damage = 0.0f;
};
