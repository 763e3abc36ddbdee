/*
 * Turns a projectile's first hit into a placed turret. OnHit lets the base class handle the hit,
 * works out a resting point with PlacementFor, spawns there and ends the projectile. SpawnTurret
 * acts only where the shooter's object is locally owned, and at most once per projectile. The new
 * turret gets its owner and equipped flag before OnPlaced, which relies on that owner.
 */
#include "combat/weapons/Projectile_TurretSpawner.h"

#include <vector>

#include "app/items/InventoryItem.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/weapons/TurretWeaponController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "services/realtime/RealtimeClient.h"

Projectile_TurretSpawner::Projectile_TurretSpawner()
    : WallLayer(engine::LayerMask::GetMask("Wall")), GroundLayer(engine::LayerMask::GetMask("Ground")) {}

void Projectile_TurretSpawner::OnHit(engine::Vector3& velocity, engine::Vector3& position,
                                     const engine::RaycastHit& hit, float fixedDeltaTime) {
  Projectile_BulletFramework::OnHit(velocity, position, hit, fixedDeltaTime);
  SpawnTurret(PlacementFor(hit));
  // Also when the reflection ended it already; the motor's end notice is once-only.
  Projectile_BulletFramework::DestroyProjectile();
}

engine::Vector3 Projectile_TurretSpawner::PlacementFor(const engine::RaycastHit& hit) {
  const float radius = RadiusSphere ? RadiusSphere->radius() : 0.0f;
  // Moved off the surface by the radius, so that a sphere around p touches the surface instead of
  // cutting into it.
  const engine::Vector3 p = hit.point + hit.normal * radius;
  std::vector<engine::Vector3> points;
  for (const engine::Ref<engine::Collider>& shape :
       engine::Physics::OverlapSphere(p, radius, WallLayer, engine::QueryTriggerInteraction::Ignore)) {
    if (shape) points.push_back(shape->ClosestPoint(p));
  }
  // With no wall near there is nothing to average: drop from the point off the surface instead.
  engine::Vector3 c = p;
  // The average settles a corner between its walls: closest points (0, 1, 2) and (2, 1, 0) give c
  // = (1, 1, 1).
  if (!points.empty()) {
    engine::Vector3 sum;
    for (const engine::Vector3& point : points) sum = sum + point;
    c = sum / static_cast<float>(points.size());
  }
  // The cast starts one radius above c, which puts the sphere's lowest point level with c. On flat
  // ground at height 0 with radius 0.5, the contact (x, 0, z) and normal (0, 1, 0) give a centre
  // at height 0.5, resting on the ground.
  engine::RaycastHit ground;
  if (engine::Physics::SphereCast(c + engine::Vector3(0.0f, radius, 0.0f), radius, engine::Vector3(0.0f, -1.0f, 0.0f),
                                  ground, 1000.0f, GroundLayer)) {
    return ground.point + ground.normal * radius;
  }
  // No ground within 1000 units below: keep the horizontal position and use height 0.
  return engine::Vector3(c.x, 0.0f, c.z);
}

void Projectile_TurretSpawner::SpawnTurret(engine::Vector3 position) {
  // The flag is raised only after the checks below pass, so a call that places nothing does not
  // use up the one turret.
  if (*m_Spawned) return;
  engine::Ref<IPlayerCharacter> shooter = _motor->GetHitShooter();
  auto* shooterObject = dynamic_cast<engine::Component*>(shooter.TryGetObject());
  // Each client may simulate the same projectile; this keeps the placing to the one that owns the
  // shooter.
  if (shooterObject == nullptr || !services::realtime::RealtimeClient::IsMine(shooterObject->gameObject())) return;
  auto* turretTemplate = dynamic_cast<engine::Component*>(TurretTemplate.TryGetObject());
  if (turretTemplate == nullptr) return;
  *m_Spawned = true;
  engine::Ref<engine::GameObject> placed = engine::Instantiate(engine::Ref<engine::GameObject>(turretTemplate->gameObject()),
                                                               position, engine::Quaternion::identity());
  if (engine::Ref<InventoryItem> turret = placed->GetComponent<InventoryItem>()) {
    // The thrower's inventory owns the weapon that threw this.
    engine::Ref<engine::Component> inventory;
    if (auto* item = dynamic_cast<InventoryItem*>(Weapon().TryGetObject())) inventory = item->Owner();
    // Must precede OnPlaced, which files the turret under Owner(). With a weapon that is not an
    // InventoryItem the owner is set to none.
    turret->SetOwner(inventory);
    // FireAtLock does nothing for an unequipped weapon, and no inventory slot will equip this one.
    turret->IsEquipped = true;
  }
  if (engine::Ref<TurretWeaponController> turret = placed->GetComponent<TurretWeaponController>()) turret->OnPlaced();
}
