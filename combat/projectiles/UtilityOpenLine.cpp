/*
 * Filters the targets of area utilities in two stages, a cheap team comparison first and a physics
 * ray after it. The grenade and the mine ask it before dealing damage, and the mine also before
 * starting its countdown.
 */
#include "combat/projectiles/UtilityOpenLine.h"

#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/ProjectileFramework.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

bool UtilityOpenLine(ProjectileFramework& utility, const engine::Ref<HealthControllerFramework>& health, float radius,
                     engine::LayerMask hitLayers) {
  if (!health) return false;
  if (engine::Ref<IPlayerCharacter> victim = health->GetComponent<IPlayerCharacter>()) {
    // Teams are compared only when both characters are found; otherwise the ray alone decides.
    if (engine::Ref<IPlayerCharacter> shooter = utility.Motor()->GetHitShooter()) {
      if (victim->PlayerSharedData()->TeamToken() == shooter->PlayerSharedData()->TeamToken()) return false;
    }
  }
  const engine::Vector3 self = utility.transform().position();
  const engine::Vector3 target = health->transform().position();
  // With self at (0, 0, 0) and the target at (3, 2, 4), the ray starts at (0, 2.5, 0) and runs
  // along (0.6, 0, 0.8).
  const engine::Vector3 origin(self.x, target.y + 0.5f, self.z);
  engine::Vector3 direction = target - self;
  direction.y = 0.0f;
  direction = direction.normalized();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, radius, hitLayers, engine::QueryTriggerInteraction::Ignore)) {
    return false;
  }
  engine::Ref<engine::GameObject> obj = hit.gameObject();
  return obj && !obj->GetComponent<HealthControllerFramework>().IsNull();
}
