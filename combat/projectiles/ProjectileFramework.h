#pragma once

#include "app/settings/ProjectileSharedSettings.h"
#include "combat/match/IDamager.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/ParticleSystem.h"

// The base behaviour of a projectile: weapon, shooter, settings, hit and destroy effects, hit sound, damage.
class ProjectileFramework : public engine::Behaviour,
                            public IProjectile,
                            public IDamager,
                            public IProjectileSettingsHolder {
  ENGINE_TYPE(ProjectileFramework, "Tarnvale.Gameplay.ProjectileFramework", engine::Behaviour)

 public:
  ProjectileFramework() = default;

  engine::Ref<ProjectileMotorController> _motor;
  engine::NonSerialized<engine::Ref<WeaponController>> _weapon;
  engine::NonSerialized<engine::Ref<PlayerController>> _shooter;
  ProjectileSharedSettings SharedSettings;
  engine::Ref<engine::ParticleSystem> HitEffect;
  engine::Ref<engine::ParticleSystem> DestroyEffect;
  bool UseMaterialHitEffect = true;
  engine::NonSerialized<engine::RaycastHit> _lastHit;

  // Creation hook: links the behaviour to its motor.
  virtual void OnCreated();
  // Template-validation hook, run when a template is authored.
  virtual void OnValidate() {}

  engine::Ref<ProjectileMotorController> Motor() override { return _motor; }
  engine::Ref<WeaponController> Weapon() override { return *_weapon; }
  engine::Ref<PlayerController> Shooter() override { return *_shooter; }
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;
  void OnDespawned(engine::Vector3& /*velocity*/) override {}
  void PreUpdate(float /*fixedDeltaTime*/) override {}
  void UpdateCurveRotation(engine::Vector3& /*velocity*/, engine::Quaternion& /*curveRotation*/,
                           float /*fixedDeltaTime*/) override {}
  void UpdateVelocity(engine::Vector3& /*velocity*/, float /*fixedDeltaTime*/) override {}
  void PostUpdate(float /*fixedDeltaTime*/) override {}
  // Effects and sound at the hit; velocity and position are left as they are.
  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;
  void DestroyProjectile() override;

  // Always the settings' damage; setting it does nothing.
  float Damage() const override { return SharedSettings.Damage; }
  void Damage(float /*value*/) override {}

  ProjectileSharedSettings& GetSharedSettings() override { return SharedSettings; }

  // The creation hook runs here so that the motor is linked before anything steps.
  void Awake() override;

 protected:

  // Pooled at the latest hit, 0.05 off the surface, facing along its normal.
  void SpawnEffect(const engine::Ref<engine::ParticleSystem>& effect);
  void PlayHitSound();
  // The weapon owner's player, or none.
  static engine::Ref<PlayerController> ShooterOf(const engine::Ref<WeaponController>& weapon);
};
