/*
 * Implements the flight steps a projectile can combine: launch speed, drag, gravity, curving,
 * bouncing off walls and the hand-over to the physics engine. They change the velocity or position
 * they are given in place and read their tuning from the owning behaviour's SharedSettings. Order
 * matters among those sharing a hook: with gravity ahead of drag, the pull just added is damped in
 * the same step. The bounce and hand-over steps also keep times and state between calls, so they
 * belong to one projectile.
 */
#include "combat/projectiles/ProjectileProcessors.h"

#include <cmath>
#include <typeinfo>

#include "app/shared/GameSharedData.h"
#include "combat/projectiles/ProjectileFramework.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

// What a processor of exactly this type acts on; a subclass may act on more, so it is taken to act on everything.
template<class T>
unsigned HooksOfExactly(const T& processor, unsigned hooks) {
  // typeid on a reference to a polymorphic object gives its runtime type. A subclass of the drag
  // step that adds its own OnHit therefore reports every hook, and the chain does not leave that
  // call out.
  return typeid(processor) == typeid(T) ? hooks : ProjectileProcessorModule::kAllHooks;
}

}  // namespace

unsigned ProjectileProcessor_InitialShootVelocity::Hooks() const { return HooksOfExactly(*this, kOnSpawned); }
// Its velocity step adds nothing.
unsigned ProjectileProcessor_Velocity::Hooks() const { return HooksOfExactly(*this, 0u); }
unsigned ProjectileProcessor_Drag::Hooks() const { return HooksOfExactly(*this, kUpdateVelocity); }
unsigned ProjectileProcessor_Gravity::Hooks() const { return HooksOfExactly(*this, kUpdateVelocity); }
unsigned ProjectileProcessor_CurvedVelocity::Hooks() const { return HooksOfExactly(*this, kUpdateCurveRotation); }
unsigned ProjectileProcessor_WallReflection::Hooks() const { return HooksOfExactly(*this, kOnHit); }
unsigned ProjectileProcessor_EnableEnginePhysicsAtLowVelocity::Hooks() const {
  return HooksOfExactly(*this, kUpdateVelocity);
}

void ProjectileProcessor_InitialShootVelocity::OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                                                         engine::Ref<WeaponController> /*weapon*/) {
  // Overwrites any earlier velocity. A Speed() of 40 along (0, 0, 1) gives (0, 0, 40).
  velocity = shootDirection * _ctx->SharedSettings.Speed();
}

void ProjectileProcessor_Drag::UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) {
  // Dividing keeps the factor between 0 and 1 for any drag and step that are not negative. Drag 2
  // gives about 0.96 at a step of 0.02 and 1/3 at a step of 1, where multiplying by 1 - Drag *
  // step would turn the projectile round.
  velocity = velocity * (1.0f / (1.0f + _ctx->SharedSettings.Drag * fixedDeltaTime));
}

void ProjectileProcessor_Gravity::UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) {
  // The value acts along up, so a downward pull is negative: -10 over a step of 0.02 changes y by
  // -0.2.
  velocity = velocity + engine::Vector3::up() * _ctx->SharedSettings.Gravity * fixedDeltaTime;
}

void ProjectileProcessor_CurvedVelocity::UpdateCurveRotation(engine::Vector3& velocity,
                                                             engine::Quaternion& curveRotation,
                                                             float fixedDeltaTime) {
  // The unit direction is read as Euler degrees: a small drift the game has always had.
  const engine::Vector3 u = velocity.normalized();
  engine::Quaternion r = engine::Quaternion::Euler(u.x, u.y, u.z);
  // The step length is the blend weight, so at 0.02 the result is almost wholly `r`, with a slight
  // share of `curveRotation`, which is itself left unchanged.
  r = engine::Quaternion::Lerp(r, curveRotation, fixedDeltaTime);
  velocity = r * velocity;
}

void ProjectileProcessor_WallReflection::OnHit(engine::Vector3& velocity, engine::Vector3& position,
                                               const engine::RaycastHit& hit, float /*fixedDeltaTime*/) {
  const float now = GameSharedData::GetTime();
  const ProjectileSharedSettings& settings = _ctx->SharedSettings;
  // Keeps one contact from counting twice. With a delay of 0.1 and a hit handled at 5.0, hits
  // before 5.1 leave velocity and position untouched.
  if (now < _lastReflectTime + settings.ReflectHitDelayForgiveness) return;

  bool bounced = false;
  engine::Ref<engine::GameObject> surface = hit.gameObject();
  // Every condition must hold for a bounce; if one fails, the projectile stops and is ended below.
  if (settings.UseReflect && _maxReflects > 0 && surface &&
      HalvernTools::ExtensionMethods::ContainsMask(*surface, settings.ReflectLayers)) {
    const float speed = velocity.magnitude();
    const engine::Vector3 d = velocity.normalized();
    // For d = (0.6, -0.8, 0) on a floor with normal (0, 1, 0) the dot product is -0.8, so 1.6 is
    // added to y and the result is (0.6, 0.8, 0). Normalizing again removes rounding error,
    // leaving ReflectMultiplier alone to change the speed.
    const engine::Vector3 mirrored = (d - hit.normal * (2.0f * engine::Vector3::Dot(d, hit.normal))).normalized();
    velocity = mirrored * speed * settings.ReflectMultiplier;
    --_maxReflects;
    bounced = true;
  } else {
    velocity = engine::Vector3::zero();
  }
  // Puts the centre one radius off the surface, so the sphere touches it without sinking in:
  // radius 0.25 on a floor at y = 0 gives y = 0.25.
  position = hit.point + hit.normal * _ctx->Motor()->Radius();
  if (!bounced) _ctx->DestroyProjectile();
  _lastReflectTime = now;
}

// The start time is taken when the processor is built, so the half second tested in UpdateVelocity
// counts from then and not from the shot.
ProjectileProcessor_EnableEnginePhysicsAtLowVelocity::ProjectileProcessor_EnableEnginePhysicsAtLowVelocity(
    ProjectileFramework* context)
    : ProjectileProcessorModule(context), m_StartTime(GameSharedData::GetTime()) {}

void ProjectileProcessor_EnableEnginePhysicsAtLowVelocity::UpdateVelocity(engine::Vector3& velocity,
                                                                          float fixedDeltaTime) {
  const float now = GameSharedData::GetTime();
  if (now < m_StartTime + 0.5f) return;
  // Only vertical speed counts: a fast, flat shot, or one at the top of its arc, is slow by this
  // test.
  const bool slow = std::fabs(velocity.y) < 0.25f;

  engine::Ref<ProjectileMotorController> motor = _ctx->Motor();
  const engine::Vector3 p = _ctx->transform().position();
  const float r = motor->Radius();
  // The slightly smaller radius keeps a surface that is merely touched from counting as an
  // overlap.
  if (engine::Physics::CheckSphere(p, r - 0.0001f)) {
    // A rising projectile is already leaving the surface; returning here also puts off the switch
    // of state below.
    if (velocity.y > 0.0f) return;
    // The ray starts above the sphere and runs down through it. With r = 0.2 it goes from 0.3
    // above the centre to 0.3 below, which is 0.1 past the sphere's underside.
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(p + engine::Vector3(0.0f, r + 0.1f, 0.0f), engine::Vector3(0.0f, -1.0f, 0.0f),
                                    3.0f * r, motor->projectileHitLayers, engine::QueryTriggerInteraction::Ignore);
    const engine::GameObject* own = &_ctx->gameObject();
    for (const engine::RaycastHit& hit : hits) {
      engine::Ref<engine::GameObject> obj = hit.gameObject();
      // The ray can meet the projectile's own collider on its way down, so that object is passed
      // over.
      if (!obj || &*obj == own) continue;
      // OnHit gets a local copy: its change to the velocity counts, while the position it works
      // out is not used here.
      engine::Vector3 position = p;
      _ctx->OnHit(velocity, position, hit, fixedDeltaTime);
      break;
    }
  }

  // At least 0.2 seconds must lie between two switches, so a speed hovering around 0.25 does not
  // flip the state on every step.
  if (slow != m_EnginePhysicsEnabled && now >= m_LastStateChangeTime + 0.2f) {
    m_EnginePhysicsEnabled = slow;
    // When slow, the collider turns solid and the body falls and moves under the engine. Otherwise
    // it is a trigger with everything frozen, which leaves the movement to the motor.
    if (engine::Ref<engine::SphereCollider> sphere = motor->CollisionSphere()) sphere->SetIsTrigger(!slow);
    if (engine::Ref<engine::Rigidbody> body = motor->Rigidbody()) {
      body->SetUseGravity(slow);
      body->SetConstraints(slow ? engine::RigidbodyConstraints::FreezeRotation
                                : engine::RigidbodyConstraints::FreezeAll);
    }
    m_LastStateChangeTime = now;
  }
}
