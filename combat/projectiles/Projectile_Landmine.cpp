/*
 * Carries a mine from flight to blast through a small state machine. A hit on flat enough ground
 * stops it and arms it, an enemy with an open line starts the countdown, and the blast comes after
 * the wait. Candidates reach CheckDetonation by two paths: one overlap query at the moment of
 * arming, and a list kept by the trigger notices that Update polls. The check acts in the Armed
 * state alone, so arming has to precede that first query.
 */
#include "combat/projectiles/Projectile_Landmine.h"

#include <algorithm>

#include "app/shared/GameSharedData.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/ProjectileProcessors.h"
#include "combat/projectiles/UtilityOpenLine.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void Projectile_Landmine::TransitionToState(LandmineState state) {
  const LandmineState from = *m_CurrentState;
  *m_LastState = from;
  *m_CurrentState = state;
  // Both fields are written before the event, so a handler that reads them already sees the new
  // state.
  OnStateChanged.Invoke(from, state);
}

void Projectile_Landmine::OnCreated() {
  Projectile_BulletFramework::OnCreated();
  // Replaces the chain the base hook built with one that has no curve or reflection processor, so
  // the mine does not bounce.
  auto chain = std::make_shared<ProjectileProcessorChain>(this);
  chain->AddProcessor(std::make_shared<ProjectileProcessor_InitialShootVelocity>(this))
      .AddProcessor(std::make_shared<ProjectileProcessor_Velocity>(this))
      .AddProcessor(std::make_shared<ProjectileProcessor_Drag>(this))
      .AddProcessor(std::make_shared<ProjectileProcessor_Gravity>(this));
  *Processors = std::move(chain);
}

void Projectile_Landmine::OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
                                float fixedDeltaTime) {
  // For unit normals this dot product is the cosine of the slope, so ground up to 60 degrees arms
  // the mine: a 45 degree slope gives about 0.71 and passes, a wall gives 0 and goes to the base
  // handling alone.
  if (engine::Vector3::Dot(hit.normal, engine::Vector3::up()) < 0.5f) {
    Projectile_BulletFramework::OnHit(velocity, position, hit, fixedDeltaTime);
    return;
  }
  velocity = engine::Vector3::zero();
  // Rests half a radius off the surface: with radius 0.2 the centre ends 0.1 along the normal.
  position = hit.point + hit.normal * (_motor->Radius() * 0.5f);
  Projectile_BulletFramework::OnHit(velocity, position, hit, fixedDeltaTime);
  Chain().DisableAllProcessors();
  TransitionToState(LandmineState::Armed);
  // Catches enemies already in range when the mine arms, without waiting for the next poll.
  ExecuteFunctionOnNearbyEnemies([this](engine::Ref<HealthControllerFramework> health) { CheckDetonation(health); });
}

void Projectile_Landmine::ExecuteFunctionOnNearbyEnemies(
    const std::function<void(engine::Ref<HealthControllerFramework>)>& callback) {
  const float radius = LandmineRadiusSphere ? LandmineRadiusSphere->radius() : 0.0f;
  for (const engine::Ref<engine::Collider>& shape :
       engine::Physics::OverlapSphere(transform().position(), radius, engine::Physics::DefaultRaycastLayers)) {
    if (!shape) continue;
    if (engine::Ref<HealthControllerFramework> health = shape->GetComponent<HealthControllerFramework>()) {
      callback(health);
    }
  }
}

void Projectile_Landmine::DamagePlayer(engine::Ref<HealthControllerFramework> health) {
  const float radius = LandmineRadiusSphere ? LandmineRadiusSphere->radius() : 0.0f;
  if (UtilityOpenLine(*this, health, radius, HitLayers)) {
    health->OnHit(engine::Ref<IDamager>(static_cast<IDamager*>(&*_motor)));
  }
}

void Projectile_Landmine::CheckDetonation(engine::Ref<HealthControllerFramework> health) {
  if (*m_CurrentState != LandmineState::Armed) return;
  const float radius = LandmineRadiusSphere ? LandmineRadiusSphere->radius() : 0.0f;
  if (UtilityOpenLine(*this, health, radius, HitLayers)) StartRoutine(ExplodeSequence());
}

engine::Routine Projectile_Landmine::ExplodeSequence() {
  // Leaving Armed first makes later checks return early, so other enemies in range do not start a
  // second countdown.
  TransitionToState(LandmineState::PreExplode);
  engine::WaitForSeconds wait(1.0f);
  co_await wait;
  TransitionToState(LandmineState::Exploded);
  // The sphere is queried afresh after the wait, so whoever left in that second is spared and
  // whoever came in is hit.
  ExecuteFunctionOnNearbyEnemies([this](engine::Ref<HealthControllerFramework> health) { DamagePlayer(health); });
  engine::Destroy(gameObject());
}

void Projectile_Landmine::Update() {
  const float now = GameSharedData::GetTime();
  // Polls at most about ten times a second: after a check at 12.00, a frame at 12.06 returns and
  // one at 12.12 checks again.
  if (now <= *m_LastTriggerCheckTime + 0.1f) return;
  *m_LastTriggerCheckTime = now;
  // A copy: a check may start the explosion, and healths destroyed while listed are skipped.
  const std::vector<engine::Ref<HealthControllerFramework>> listed = *m_HealthComponents;
  for (const engine::Ref<HealthControllerFramework>& health : listed) {
    if (health) CheckDetonation(health);
  }
}

void Projectile_Landmine::OnTriggerEnter(engine::Ref<engine::Collider> other) {
  if (!other) return;
  if (engine::Ref<HealthControllerFramework> health = other->GetComponent<HealthControllerFramework>()) {
    m_HealthComponents->push_back(health);
  }
}

void Projectile_Landmine::OnTriggerExit(engine::Ref<engine::Collider> other) {
  if (!other) return;
  engine::Ref<HealthControllerFramework> health = other->GetComponent<HealthControllerFramework>();
  if (!health) return;
  // Removes a single entry, matching the one shape that left; a health with two shapes inside
  // stays listed until both are out.
  auto it = std::find(m_HealthComponents->begin(), m_HealthComponents->end(), health);
  if (it != m_HealthComponents->end()) m_HealthComponents->erase(it);
}
