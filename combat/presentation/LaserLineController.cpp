/*
 * Predicts the flight of the weapon's first projectile and lays a line along it. OnEnable takes
 * the hit layers from that projectile's motor and sizes the line, and FixedUpdate then runs
 * UpdatePath on three frame counts out of four. UpdatePath first steps the flight into `points`
 * until it hits something or runs out of steps, then samples that array into the line's positions.
 */
#include "combat/presentation/LaserLineController.h"

#include <cmath>

#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

using engine::Vector3;

engine::Ref<WeaponController> LaserLineController::Weapon() {
  if (m_Weapon->IsNull()) *m_Weapon = GetComponentInParent<WeaponController>(true);
  return *m_Weapon;
}

engine::Ref<Projectile_BulletFramework> LaserLineController::Projectile() {
  // While nothing suitable is found the handle stays empty, so the search is repeated on the next
  // call.
  if (m_Projectile->IsNull()) {
    engine::Ref<WeaponController> weapon = Weapon();
    if (weapon && weapon->SharedSettings && !weapon->SharedSettings->Projectiles.empty()) {
      *m_Projectile = weapon->SharedSettings->Projectiles.front().As<Projectile_BulletFramework>();
    }
  }
  return *m_Projectile;
}

engine::Ref<engine::LineRenderer> LaserLineController::LineRenderer() {
  if (m_LineRenderer->IsNull()) *m_LineRenderer = GetComponent<engine::LineRenderer>();
  return *m_LineRenderer;
}

// Lines started one after another get successive offsets, so their skipped frames fall on
// different frame counts.
void LaserLineController::Start() {
  *m_FrameOffset = *counter;
  *counter += 1;
  points->fill(Vector3::zero());
}

void LaserLineController::OnEnable() {
  if (engine::Ref<Projectile_BulletFramework> projectile = Projectile()) {
    if (engine::Ref<ProjectileMotorController> motor = projectile->GetComponent<ProjectileMotorController>()) {
      *m_HitLayers = motor->projectileHitLayers;
    }
  }
  if (engine::Ref<engine::LineRenderer> line = LineRenderer()) line->SetPositionCount(LineResolution);
}

void LaserLineController::FixedUpdate() {
  // With an offset of 1 the skipped frame counts are 3, 7, 11 and so on.
  if ((engine::Time::frameCount() + *m_FrameOffset) % 4 == 0) return;
  UpdatePath(engine::Time::fixedDeltaTime());
}

void LaserLineController::UpdatePath(float dt) {
  engine::Ref<Projectile_BulletFramework> projectile = Projectile();
  engine::Ref<engine::LineRenderer> line = LineRenderer();
  if (!projectile || !line) return;
  const ProjectileSharedSettings& settings = projectile->SharedSettings;
  engine::Transform& t = transform();

  Vector3 p = t.position();
  Vector3 v = t.forward() * settings.Speed();
  const float drag = settings.Drag;
  const float gravity = settings.Gravity;

  std::array<Vector3, maxIterations>& pts = *points;
  pts.fill(Vector3::zero());
  pts[0] = p;
  Vector3 end = p;
  // The value for a path without a hit; a hit at step k replaces it with k.
  int n = maxIterations + 1;
  for (int k = 1; k <= maxIterations; ++k) {
    // Velocity changes before position, drag first and then gravity, so each step moves with its
    // new velocity. Gravity is added along the up axis, so a falling bullet needs a negative
    // value.
    v = v / (1.0f + drag * dt * dt);
    v = v + Vector3(0.0f, 1.0f, 0.0f) * (dt * gravity);
    const Vector3 q = p + v * dt;
    const Vector3 step = q - p;
    engine::RaycastHit hit;
    // Each ray covers just this step's segment; together the rays follow the curve without gaps.
    // Triggers do not stop the bullet.
    if (engine::Physics::Raycast(p, step, hit, step.magnitude(), *m_HitLayers,
                                 engine::QueryTriggerInteraction::Ignore)) {
      end = hit.point;
      // The array ends at index maxIterations - 1, so the point of the last step is kept in `end`
      // alone.
      if (k < maxIterations) pts[static_cast<std::size_t>(k)] = end;
      n = k;
      break;
    }
    if (k < maxIterations) pts[static_cast<std::size_t>(k)] = q;
    p = q;
    end = q;
  }

  for (int i = 0; i < LineResolution - 1; ++i) {
    // Spreads the samples over the steps taken. For a hit at step 5, i = 1, 3 and 8 read entries
    // 0, 1 and 4; without a hit n is 41 and i = 8 reads entry 32, still inside the array.
    const auto index = static_cast<std::size_t>(std::trunc((static_cast<float>(i) / LineResolution) * n));
    Vector3 sample = pts[index];
    // An entry never filled reads as the origin.
    if (sample.magnitude() <= 0.01f) sample = end;
    line->SetPosition(i, t.InverseTransformPoint(sample));
  }
  // The last position is pinned to the end point, so the line reaches the hit whatever the
  // sampling skipped.
  line->SetPosition(LineResolution - 1, t.InverseTransformPoint(end));
}
