/*
 * Drives a projectile's flight. Shoot records who fired and lets the behaviour set the launch
 * velocity; FixedUpdate then runs Tick, which lets the behaviour adjust a working velocity before
 * MoveBody sweeps the sphere along it. A hit goes first to the behaviour, then to the listeners,
 * and last to the victim's health with this motor as the damager. Projectile must be set before
 * Shoot or Tick, as both dereference it unchecked.
 */
#include "combat/projectiles/ProjectileMotorController.h"

#include "app/items/InventoryItem.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

engine::Ref<engine::Rigidbody> ProjectileMotorController::Rigidbody() {
  // A failed lookup is not remembered: while the component is absent, each call searches again.
  if (rigidbody->IsNull()) *rigidbody = GetComponent<engine::Rigidbody>();
  return *rigidbody;
}

engine::Ref<engine::SphereCollider> ProjectileMotorController::CollisionSphere() {
  if (collisionSphere->IsNull()) *collisionSphere = GetComponent<engine::SphereCollider>();
  return *collisionSphere;
}

// The sphere collider is required here, because the result of the lookup is dereferenced at once.
float ProjectileMotorController::Radius() {
  if (collisionSphere->IsNull()) *collisionSphere = GetComponent<engine::SphereCollider>();
  return (*collisionSphere)->radius();
}

engine::Ref<ProjectileMotorController> ProjectileMotorController::Motor() {
  return engine::Ref<ProjectileMotorController>(this);
}

// Weapon and shooter are stored before OnSpawned, so the behaviour and the listeners can already
// read them from the motor.
void ProjectileMotorController::Shoot(engine::Vector3 direction, engine::Ref<WeaponController> weapon) {
  *_weapon = weapon;
  *_shootDirection = direction;
  *_shooterCharacter = ShooterCharacterOf(weapon);
  *_shooter = *_shooterCharacter ? (*_shooterCharacter)->AsPlayerController() : nullptr;
  (*Projectile)->OnSpawned(*_velocity, direction, weapon);
  (*OnProjectileSpawned).Invoke(*Projectile);
}

void ProjectileMotorController::OnSpawned(engine::Vector3& /*velocity*/, engine::Vector3 /*shootDirection*/,
                                          engine::Ref<WeaponController> weapon) {
  *_weapon = weapon;
}

// The hooks work on copies that are written back after the move. Until then Velocity() still gives
// the value from before this step; PostUpdate is the first hook to see the new one.
void ProjectileMotorController::Tick(float fixedDeltaTime) {
  engine::Vector3 p = transform().position();
  *_lastPosition = p;
  engine::Vector3 v = *_velocity;
  engine::Quaternion q = *_curveRotation;
  *_lastVelocity = *_velocity;
  PreUpdate(fixedDeltaTime);
  UpdateCurveRotation(v, q, fixedDeltaTime);
  UpdateVelocity(v, fixedDeltaTime);
  // Applies the rotation stored before this step, since `q` is written back only after the move.
  v = *_curveRotation * v;
  MoveBody(p, v, fixedDeltaTime);
  *_velocity = v;
  *_curveRotation = q;
  PostUpdate(fixedDeltaTime);
}

void ProjectileMotorController::PreUpdate(float fixedDeltaTime) { (*Projectile)->PreUpdate(fixedDeltaTime); }

void ProjectileMotorController::UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                                                    float fixedDeltaTime) {
  (*Projectile)->UpdateCurveRotation(velocity, curveRotation, fixedDeltaTime);
}

void ProjectileMotorController::UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) {
  (*Projectile)->UpdateVelocity(velocity, fixedDeltaTime);
}

void ProjectileMotorController::PostUpdate(float fixedDeltaTime) { (*Projectile)->PostUpdate(fixedDeltaTime); }

void ProjectileMotorController::MoveBody(engine::Vector3& position, engine::Vector3& velocity, float fixedDeltaTime) {
  // At velocity (0, 0, 50) and a step of 0.02, `d` is (0, 0, 1), so the sphere is swept over a
  // distance of 1.
  const engine::Vector3 d = velocity * fixedDeltaTime;
  const float distance = d.magnitude();
  // Dividing by a length near zero would give a useless direction, so such a tiny step skips the
  // sweep and simply adds `d`.
  const engine::Vector3 direction = distance > 0.00001f ? d / distance : engine::Vector3::zero();
  engine::RaycastHit hit;
  const bool hitSomething = distance > 0.00001f &&
                            engine::Physics::SphereCast(*_lastPosition, Radius(), direction, hit, distance,
                                                        projectileHitLayers);
  // A projectile marked as being in its last frame takes its full step through whatever it meets,
  // with no OnHit, event or damage.
  if (!hitSomething || *_isLastFrame) {
    transform().SetPosition(position + d);
    return;
  }
  // Stays null when the hit has no object or the object has no IHealth; the listeners are still
  // told of the hit.
  engine::Ref<IHealth> health;
  if (engine::Ref<engine::GameObject> victim = hit.gameObject()) health = victim->GetComponent<IHealth>();
  (*Projectile)->OnHit(velocity, position, hit, fixedDeltaTime);
  // The behaviour may have ended the projectile inside its hit handling; the object stays until the frame ends.
  transform().SetPosition(position);
  (*OnProjectileHit).Invoke(*Projectile, health, hit);
  if (health) health->OnHit(engine::Ref<IDamager>(static_cast<IDamager*>(this)));
}

void ProjectileMotorController::DestroyProjectile() {
  // The notice goes out while the object is still whole. If OnDisable follows, its own call finds
  // the flag set and does nothing.
  NotifyDespawned();
  engine::Destroy(gameObject());
}

void ProjectileMotorController::NotifyDespawned() {
  // The flag is set before the calls below, so a behaviour or listener that answers by ending the
  // projectile again does not start a second notice.
  if (*despawned_) return;
  *despawned_ = true;
  if (engine::Ref<IProjectile> projectile = *Projectile) projectile->OnDespawned(*_velocity);
  (*OnProjectileDestroyed).Invoke(*Projectile);
}

float ProjectileMotorController::Damage() const {
  const engine::Ref<IProjectile>& projectile = *Projectile;
  // IDamager is a separate base from IProjectile, so only a dynamic cast can reach it. A behaviour
  // without it counts as 0 damage.
  if (auto* damager = dynamic_cast<IDamager*>(projectile.TryGet())) return damager->Damage();
  return 0.0f;
}

engine::Ref<IPlayerCharacter> ProjectileMotorController::GetHitShooter() { return *_shooterCharacter; }

// Yields null when the weapon is no InventoryItem, has no owner, or no character is found from
// that owner upwards.
engine::Ref<IPlayerCharacter> ProjectileMotorController::ShooterCharacterOf(const engine::Ref<WeaponController>& weapon) {
  // The weapon's owner is the character's inventory, which sits on the character.
  if (auto* item = dynamic_cast<InventoryItem*>(weapon.TryGetObject())) {
    if (const engine::Ref<engine::Component>& owner = item->Owner()) {
      return owner->GetComponentInParent<IPlayerCharacter>(true);
    }
  }
  return nullptr;
}

engine::Ref<engine::Component> ProjectileMotorController::GetHitProjectile() {
  return (*Projectile).As<engine::Component>();
}

void ProjectileMotorController::FixedUpdate() {
  // A motor made but never shot has no behaviour yet only on a broken template; the dereference reports it.
  Tick(engine::Time::fixedDeltaTime());
}

// Covers objects that go away without DestroyProjectile. Nothing resets the flag, so an object
// enabled again sends no further notice.
void ProjectileMotorController::OnDisable() { NotifyDespawned(); }
