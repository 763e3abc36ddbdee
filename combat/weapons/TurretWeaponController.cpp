/*
 * Runs a placed turret from detection to firing. The detector keeps the list of enemies in its
 * trigger volume and announces each entry and exit; the turret answers by locking the closest one
 * if it has no lock. Every Update turns the stored rotation toward the lock, then FireAtLock works
 * the trigger flags that drive the inherited weapon states. A list shared by all turrets records
 * each owner's newest, and MayFire checks it together with the round of placement.
 */
#include "combat/weapons/TurretWeaponController.h"

#include <algorithm>
#include <cmath>

#include "combat/match/IPlayerCharacter.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "toolkit/tools/ExtensionMethods.h"

engine::Ref<HealthControllerFramework> TurretPlayerDetector::EnemyHealthOf(const engine::Ref<engine::Collider>& other) {
  if (!other) return nullptr;
  engine::Ref<HealthControllerFramework> health = other->GetComponent<HealthControllerFramework>();
  if (!health) return nullptr;
  // Only a character can be an ally. Anything else with health counts as an enemy, and so does
  // every character while the turret has no owning player.
  if (engine::Ref<IPlayerCharacter> character = other->GetComponent<IPlayerCharacter>()) {
    auto* turret = dynamic_cast<WeaponController*>(TurretWeapon.TryGetObject());
    if (turret != nullptr) {
      if (engine::Ref<PlayerController> owner = turret->OwnerPlayer()) {
        if (character->PlayerSharedData()->TeamToken() == owner->PlayerSharedData()->TeamToken()) return nullptr;
      }
    }
  }
  return health;
}

void TurretPlayerDetector::OnTriggerEnter(engine::Ref<engine::Collider> other) {
  engine::Ref<HealthControllerFramework> health = EnemyHealthOf(other);
  if (!health) return;
  // The list changes before the notice because the turret's handler searches Targets straight
  // away.
  Targets->Add(health);
  OnTargetInRange.Invoke(health);
}

void TurretPlayerDetector::OnTriggerExit(engine::Ref<engine::Collider> other) {
  engine::Ref<HealthControllerFramework> health = EnemyHealthOf(other);
  if (!health) return;
  // Removed before the notice, otherwise the turret could lock the leaving target again.
  Targets->Remove(health);
  OnTargetOutOfRange.Invoke(health);
}

void TurretWeaponController::OnEnable() {
  WeaponController::OnEnable();
  if (Detector) {
    Detector->OnTargetInRange.Subscribe(this, &TurretWeaponController::TargetInRange);
    Detector->OnTargetOutOfRange.Subscribe(this, &TurretWeaponController::TargetOutOfRange);
  }
}

void TurretWeaponController::OnDisable() {
  if (Detector) {
    Detector->OnTargetInRange.Unsubscribe(this, &TurretWeaponController::TargetInRange);
    Detector->OnTargetOutOfRange.Unsubscribe(this, &TurretWeaponController::TargetOutOfRange);
  }
  WeaponController::OnDisable();
}

void TurretWeaponController::TargetInRange(engine::Ref<HealthControllerFramework> /*target*/) {
  CheckAvailableTargets();
}

void TurretWeaponController::TargetOutOfRange(engine::Ref<HealthControllerFramework> target) {
  // The lock is dropped only if its own target left; for another target the check below finds the
  // lock still held and changes nothing.
  if (*m_LockedTarget == target) *m_LockedTarget = nullptr;
  CheckAvailableTargets();
}

void TurretWeaponController::CheckAvailableTargets() {
  if (!Detector) return;
  const std::vector<engine::Ref<HealthControllerFramework>>& targets = *Detector->Targets;
  LockOnTarget(HalvernTools::ExtensionMethods::GetClosestTarget(targets, transform().position()));
}

void TurretWeaponController::LockOnTarget(engine::Ref<HealthControllerFramework> target) {
  // A closer enemy does not take over a lock. A handle whose target was destroyed tests false, so
  // the next entry or exit can replace it.
  if (*m_LockedTarget) return;
  *m_LockedTarget = target;
  OnTargetLocked.Invoke(target);
}

// Records the hub and its round, then makes this turret its owner's newest. The owner must be set
// before the call, since it is the key in the shared list.
void TurretWeaponController::OnPlaced() {
  m_Placed = true;
  if (engine::Ref<MatchManager> hub = MatchManager::Instance()) {
    m_PlacedHub = hub;
    m_PlacedRound = hub->Round();
  }
  std::vector<OwnersTurret>& newest = *newestOfOwner;
  // Owners that are gone have no turret to fire any more.
  std::erase_if(newest, [](const OwnersTurret& entry) { return !entry.owner.IsNull() && !entry.owner; });
  const engine::Ref<engine::Component>& owner = Owner();
  const engine::Ref<TurretWeaponController> self(this);
  for (OwnersTurret& entry : newest) {
    if (entry.owner == owner) {
      // Overwriting the entry silences the owner's previous turret: its MayFire no longer finds
      // itself here.
      entry.turret = self;
      return;
    }
  }
  newest.push_back({owner, self});
}

// A turret placed in round 2 stops when the hub reports round 3, or when that hub is destroyed.
// One placed without a hub skips the round check.
bool TurretWeaponController::MayFire() const {
  if (!*m_Placed) return false;
  // Placed where a hub ran the match: only while that hub's round goes on.
  if (!m_PlacedHub->IsNull() && (!*m_PlacedHub || (*m_PlacedHub)->Round() != *m_PlacedRound)) return false;
  for (const OwnersTurret& entry : *newestOfOwner) {
    if (entry.owner == Owner()) return entry.turret.TryGet() == this;
  }
  return false;
}

// Looser than the base version, which also blocks on InActive and Dash. No owner, or an owner
// without a state, does not block.
bool TurretWeaponController::PassedBlockedStates() {
  engine::Ref<PlayerController> owner = OwnerPlayer();
  if (!owner) return true;
  PlayerStatePtr state = owner->CurrentState();
  if (!state) return true;
  return dynamic_cast<PlayerState_Dead*>(state.get()) == nullptr;
}

void TurretWeaponController::Update() {
  // The state machine runs before the aiming, so a press or release set below is there for it at
  // the next Update.
  WeaponController::Update();
  if (engine::Ref<HealthControllerFramework> target = *m_LockedTarget) {
    engine::Vector3 d = target->transform().position() - transform().position();
    // Height is dropped so that the rotor turns only about the vertical axis and does not tilt.
    d.y = 0.0f;
    d = d.normalized();
    *m_Direction = d;
    const engine::Quaternion look = engine::Quaternion::LookRotation(d, engine::Vector3::up());
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // acos within its domain. A dot of 0.9239 gives 2 * 22.5 = 45 degrees, and anything under
    // about 0.16 degrees counts as 0.
    const float dot = std::min(std::fabs(engine::Quaternion::Dot(*m_Rotation, look)), 1.0f);
    const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(dot) * engine::Mathf::Rad2Deg;
    // The zero case avoids dividing by the angle. Otherwise the fraction gives a constant speed:
    // 90 degrees to go at 45 degrees per second over 0.02 s moves 0.9 degrees, a fraction of 0.01.
    // The cap at 1 prevents overshoot.
    if (angle == 0.0f) {
      *m_Rotation = look;
    } else {
      *m_Rotation = engine::Quaternion::SlerpUnclamped(
          *m_Rotation, look, std::min(1.0f, RotationSpeed * engine::Time::deltaTime() / angle));
    }
    FireAtLock(*target, look);
  }
  // Applied without a lock too, so the rotor holds its last direction.
  if (Rotor) Rotor->SetRotation(*m_Rotation);
}

void TurretWeaponController::FireAtLock(HealthControllerFramework& target, const engine::Quaternion& look) {
  // A dead target stays locked, but it is not shot at. A turret that may no longer fire neither presses nor
  // releases: a release would still send a shot.
  if (target.IsDead() || !MayFire()) return;
  // A turret without a barrel or a projectile has nothing to fire.
  if (!MasterShootPoint || !SharedSettings || SharedSettings->Projectiles.empty()) return;
  if (!IsEquipped) return;
  const PlayerWeaponState state = CurrentWeaponState();
  // Released once the press has made it aim: the shot leaves along the rotor.
  if (state == PlayerWeaponState::Aiming) {
    UseUp = true;
    return;
  }
  // A target straight above or below leaves no horizontal direction to aim along, so no press is
  // made.
  if (m_Direction->sqrMagnitude() == 0.0f) return;
  // Measured after this frame's turn. With the default FireAngle of 5, a rotor 6 degrees off
  // waits. The release above skips this test.
  if (engine::Quaternion::Angle(*m_Rotation, look) > FireAngle) return;
  // Pressed only at rest with a shot due: a release before that would queue a shot, which steers the owner's
  // character.
  if (state == PlayerWeaponState::Idle && CanFireNow()) UseDown = true;
}

engine::Ref<engine::Transform> TurretWeaponController::ShotBase() const {
  if (Rotor) return Rotor;
  return transform();
}
