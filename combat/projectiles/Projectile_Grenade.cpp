/*
 * Adds a timed blast to the bullet behaviour. Creation extends the inherited processor chain by
 * one, and every spawn starts a routine that waits out the delay, queries the sphere around the
 * grenade and then ends the projectile. Each health found passes through DamagePlayer, which needs
 * an open line before it deals the hit.
 */
#include "combat/projectiles/Projectile_Grenade.h"

#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/ProjectileProcessors.h"
#include "combat/projectiles/UtilityOpenLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void Projectile_Grenade::OnCreated() {
  Projectile_BulletFramework::OnCreated();
  // The base hook has to run first, because it builds the chain this processor is added to.
  Chain().AddProcessor(std::make_shared<ProjectileProcessor_EnableEnginePhysicsAtLowVelocity>(this));
}

void Projectile_Grenade::OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                                   engine::Ref<WeaponController> weapon) {
  Projectile_BulletFramework::OnSpawned(velocity, shootDirection, weapon);
  StartRoutine(Detonate());
}

engine::Routine Projectile_Grenade::Detonate() {
  engine::WaitForSeconds wait(detonateDelay);
  co_await wait;
  // The blast is dealt before the projectile is told to end; DestroyProjectile then leaves the
  // motor one more frame before removing it.
  ExecuteFunctionOnNearbyEnemies([this](engine::Ref<HealthControllerFramework> health) { DamagePlayer(health); });
  DestroyProjectile();
}

void Projectile_Grenade::ExecuteFunctionOnNearbyEnemies(
    const std::function<void(engine::Ref<HealthControllerFramework>)>& callback) {
  const float radius = RadiusSphere ? RadiusSphere->radius() : 0.0f;
  for (const engine::Ref<engine::Collider>& shape :
       engine::Physics::OverlapSphere(transform().position(), radius, HitLayers)) {
    if (!shape) continue;
    if (engine::Ref<HealthControllerFramework> health = shape->GetComponent<HealthControllerFramework>()) {
      callback(health);
    }
  }
}

void Projectile_Grenade::DamagePlayer(engine::Ref<HealthControllerFramework> health) {
  engine::Log::Info(health->gameObject().name());
  const float radius = RadiusSphere ? RadiusSphere->radius() : 0.0f;
  if (UtilityOpenLine(*this, health, radius, HitLayers)) {
    health->OnHit(engine::Ref<IDamager>(static_cast<IDamager*>(&*_motor)));
  }
}
