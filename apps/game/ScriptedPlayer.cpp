/*
 * Each call of Drive turns the state of the match into move, look and fire feeds on the
 * character's InputControllerBase. It takes the nearest living enemy from MatchManager's players,
 * closes in or circles by distance, and aims from the muzzle. Firing is a cycle spread over
 * frames: FEED_Aim presses, FEED_Fire releases after the hold, and a drawn pause comes before the
 * next press. Deadlines are kept as absolute times, so `now` has to come from one clock that does
 * not run back.
 */
#include "apps/game/ScriptedPlayer.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace {

using engine::Vector3;

// Closer than this it circles instead of walking in; beyond the fire range it only walks.
constexpr float kPreferredRange = 7.0f;
// From 7 to 16 it walks in and fires together, since movement and fire test the distance
// separately.
constexpr float kFireRange = 16.0f;
// Press to release of the fire control, as a thumb holds it.
constexpr float kAimHold = 0.15f;
// It fires only once it faces the target this well (cosine).
constexpr float kFacingToFire = 0.97f;

// A character without a health component counts as standing.
bool PilotSeesDead(const engine::Component& character) {
  const engine::Ref<HealthControllerFramework> health = character.GetComponent<HealthControllerFramework>();
  return health && health->IsDead();
}

// Compares squared distances, which order the same without a root; on a tie the earlier profile
// stays. Null when there is no match, no shared data or no standing enemy.
engine::Ref<PlayerController> PilotNearestEnemy(PlayerController& self) {
  engine::Ref<PlayerController> best;
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  const auto mine = self.PlayerSharedData();
  if (!hub || !mine) return best;
  float bestDistance = 0.0f;
  for (const MatchManager::ProfilePtr& profile : *hub->Players) {
    if (!profile || profile->TeamToken() == mine->TeamToken()) continue;
    const engine::Ref<PlayerTeamController> team = profile->GetPlayer();
    if (!team) continue;
    const engine::Ref<PlayerController> other = team->GetComponent<PlayerController>();
    if (!other || PilotSeesDead(*other)) continue;
    const float d = (other->transform().position() - self.transform().position()).sqrMagnitude();
    if (!best || d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  }
  return best;
}

// Flat, from the muzzle when a weapon is out: the muzzle sits off the character's axis.
Vector3 PilotAim(PlayerController& self, PlayerController& target) {
  Vector3 from = self.transform().position();
  if (self.PlayerInventory) {
    const engine::Ref<WeaponController> weapon = self.PlayerInventory->GetActiveItem().As<WeaponController>();
    if (weapon && weapon->MasterShootPoint) from = weapon->MasterShootPoint->position();
  }
  Vector3 direction = target.transform().position() - from;
  direction.y = 0.0f;
  // A target within 0.1 of the muzzle on the flat gives no steady direction, so the line between
  // the two bodies is used instead.
  if (direction.sqrMagnitude() < 0.01f) direction = target.transform().position() - self.transform().position();
  direction.y = 0.0f;
  return direction.normalized();
}

}  // namespace

// The unsigned product wraps at 32 bits and spreads neighbouring seeds: 1 gives 2654435761, 2
// gives 1013904226.
ScriptedPlayer::ScriptedPlayer(std::uint32_t seed) : rng_(static_cast<int>(seed * 2654435761u)) {}

float ScriptedPlayer::Draw(float min, float max) { return min + (max - min) * rng_.NextFloat01(); }

void ScriptedPlayer::Drive(PlayerController& character, float now) {
  const engine::Ref<InputControllerBase> input = character.GetComponent<InputControllerBase>();
  if (!input) return;
  const engine::Ref<PlayerController> target = PilotSeesDead(character) ? engine::Ref<PlayerController>()
                                                                        : PilotNearestEnemy(character);
  if (!target) {
    // A control is never left pressed while there is nothing to do.
    if (aiming_) input->FEED_Fire();
    // This release adds no shot and draws no pause, so a new target can be aimed at as soon as it
    // is in range and faced.
    aiming_ = false;
    input->FEED_MoveVector(Vector3::zero());
    return;
  }

  Vector3 toTarget = target->transform().position() - character.transform().position();
  toTarget.y = 0.0f;
  const float distance = toTarget.magnitude();
  const Vector3 along = toTarget.normalized();
  if (now >= nextStrafeFlip_) {
    strafeSign_ = -strafeSign_;
    nextStrafeFlip_ = now + Draw(0.8f, 2.0f);
  }
  const Vector3 side = Vector3(along.z, 0.0f, -along.x) * strafeSign_;
  // When circling, a fifth of the inward direction is mixed into the sideways step, which offsets
  // the outward drift of moving along a tangent.
  input->FEED_MoveVector(distance > kPreferredRange ? along : (side + along * 0.2f).normalized());

  const Vector3 look = PilotAim(character, *target);
  input->FEED_LookVector(look);
  // Once pressed, the release depends on time alone, even if the target has left the range.
  // Pressed at 10.00, it fires on the first frame from 10.15 on and may press again 0.25 to 0.55
  // later.
  if (aiming_) {
    if (now >= releaseAt_) {
      input->FEED_Fire();
      ++shots_;
      aiming_ = false;
      nextShot_ = now + Draw(0.25f, 0.55f);
    }
  } else if (now >= nextShot_ && distance <= kFireRange &&
             Vector3::Dot(character.transform().forward(), look) >= kFacingToFire) {
    input->FEED_Aim();
    aiming_ = true;
    releaseAt_ = now + kAimHold;
  }
}
