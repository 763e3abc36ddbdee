#pragma once

#include "combat/match/IDamager.h"
#include "combat/match/IHealth.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/IProjectileHitSource.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

using ProjectileEvent = engine::Event<engine::Ref<IProjectile>>;
// (projectile, health or null, hit)
using ProjectileHitEvent = engine::Event<engine::Ref<IProjectile>, engine::Ref<IHealth>, engine::RaycastHit>;

// Moves its projectile by its own velocity once per physics step with one swept-sphere test, and forwards every
// step to the projectile's behaviour. The physics engine never integrates a projectile.
class ProjectileMotorController : public engine::Behaviour,
                                  public IProjectile,
                                  public IDamager,
                                  public IProjectileHitSource {
  ENGINE_TYPE(ProjectileMotorController, "Tarnvale.Gameplay.ProjectileMotorController", engine::Behaviour)

 public:
  ProjectileMotorController() = default;

  // Raised by Shoot, after the behaviour has set the initial velocity.
  inline static engine::PerContext<ProjectileEvent> OnProjectileSpawned;
  // Raised once per projectile when it leaves play.
  inline static engine::PerContext<ProjectileEvent> OnProjectileDestroyed;
  // Raised on every handled hit, after the projectile was placed and before the damage.
  inline static engine::PerContext<ProjectileHitEvent> OnProjectileHit;

  engine::NonSerialized<engine::Ref<engine::Rigidbody>> rigidbody;
  engine::NonSerialized<engine::Ref<WeaponController>> _weapon;
  engine::NonSerialized<engine::Ref<PlayerController>> _shooter;
  // The shooter as the hit and team rules read it (any character, also a stand-in).
  engine::NonSerialized<engine::Ref<IPlayerCharacter>> _shooterCharacter;
  engine::NonSerialized<engine::Ref<engine::SphereCollider>> collisionSphere;
  engine::NonSerialized<engine::Vector3> _lastPosition;
  engine::NonSerialized<engine::Vector3> _velocity;
  engine::NonSerialized<engine::Vector3> _lastVelocity;
  engine::NonSerialized<engine::Vector3> _shootDirection;
  // All zero: leaves a vector unchanged when applied.
  engine::NonSerialized<engine::Quaternion> _curveRotation{engine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f)};
  // The behaviour on this object; set by the behaviour when it is made.
  engine::NonSerialized<engine::Ref<IProjectile>> Projectile;
  engine::LayerMask projectileHitLayers;
  engine::LayerMask projectileEnemyHitLayers;
  engine::NonSerialized<bool> _isLastFrame{false};

  // The object's rigid body and sphere, looked up once.
  engine::Ref<engine::Rigidbody> Rigidbody();
  engine::Ref<engine::SphereCollider> CollisionSphere();
  float Radius();
  engine::Vector3 Velocity() const { return *_velocity; }
  engine::Vector3 LastVelocity() const { return *_lastVelocity; }
  bool IsLastFrame() const { return *_isLastFrame; }
  void IsLastFrame(bool value) { *_isLastFrame = value; }
  void MarkLastFrame() { *_isLastFrame = true; }

  // `direction` is the unit shot direction; `weapon` the firing weapon, whose owner's player becomes the shooter.
  void Shoot(engine::Vector3 direction, engine::Ref<WeaponController> weapon);
  // One integration step; any positive step is valid (a late network shot catches up with one long step).
  void Tick(float fixedDeltaTime);

  // IProjectile
  engine::Ref<ProjectileMotorController> Motor() override;
  engine::Ref<WeaponController> Weapon() override { return *_weapon; }
  engine::Ref<PlayerController> Shooter() override { return *_shooter; }
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;
  void OnDespawned(engine::Vector3& /*velocity*/) override {}
  void PreUpdate(float fixedDeltaTime) override;
  void UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                           float fixedDeltaTime) override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;
  void PostUpdate(float fixedDeltaTime) override;
  void OnHit(engine::Vector3& /*velocity*/, engine::Vector3& /*position*/, const engine::RaycastHit& /*hit*/,
             float /*fixedDeltaTime*/) override {}
  // Ends the projectile now: the end notices, then the object is destroyed.
  void DestroyProjectile() override;

  // IDamager: the projectile's damage; setting it does nothing.
  float Damage() const override;
  void Damage(float /*value*/) override {}

  // IProjectileHitSource
  engine::Ref<IPlayerCharacter> GetHitShooter() override;
  engine::Ref<engine::Component> GetHitProjectile() override;

  // The character whose inventory owns `weapon`, or none.
  static engine::Ref<IPlayerCharacter> ShooterCharacterOf(const engine::Ref<WeaponController>& weapon);

  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void MoveBody(engine::Vector3& position, engine::Vector3& velocity, float fixedDeltaTime);
  // The end notices go out once, whether the projectile ends itself or its object is destroyed.
  void NotifyDespawned();

  engine::NonSerialized<bool> despawned_{false};
};
