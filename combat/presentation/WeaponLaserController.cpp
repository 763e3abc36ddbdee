/*
 * Creates one laser line per bullet direction under the weapon's shoot point and switches them
 * together as the weapon changes state. Start builds the lines hidden, and only for an owner who
 * may see them; the state handler then shows or hides them. The owner check runs again on each
 * state change, so the answer from Start is not relied on later.
 */
#include "combat/presentation/WeaponLaserController.h"

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStates.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"

// The search includes inactive parents, and is repeated on the next call if it finds nothing.
engine::Ref<WeaponController> WeaponLaserController::Weapon() {
  if (m_Weapon->IsNull()) *m_Weapon = GetComponentInParent<WeaponController>(true);
  return *m_Weapon;
}

bool WeaponLaserController::OwnerShowsLasers() {
  engine::Ref<WeaponController> weapon = Weapon();
  // A weapon without an owner, or whose owner is not a player, shows no lines.
  if (!weapon || !weapon->Owner()) return false;
  engine::Ref<PlayerController> player = weapon->OwnerPlayer();
  if (!player) return false;
  std::shared_ptr<PlayerTeamProfile> profile = player->PlayerSharedData();
  if (profile->IsBot()) return false;
  // Without a hub there is no other side.
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  return !hub || profile->TeamToken() == hub->MyTeamToken;
}

void WeaponLaserController::Start() {
  // Lines already in the list are hidden before the owner check, so they go dark for other owners
  // too.
  for (const engine::Ref<LaserLineController>& laser : *m_Lasers) {
    if (LaserLineController* line = laser.TryGet()) line->gameObject().SetActive(false);
  }
  if (!OwnerShowsLasers()) return;
  WeaponController& weapon = *Weapon();
  WeaponDataObject* record = weapon.SharedSettings->GetWeaponDataObject();
  // No catalog record yet: no bullet directions to draw.
  if (record == nullptr || !weapon.SharedSettings->Laser || !weapon.MasterShootPoint) return;
  // Each direction is an angle about the shoot point's up axis: -10, 0 and 10 give three lines
  // fanned over 20 degrees.
  for (float direction : record->BulletDirections()) {
    engine::Ref<engine::GameObject> copy = engine::Instantiate(weapon.SharedSettings->Laser, weapon.MasterShootPoint);
    copy->transform().SetLocalPositionAndRotation(engine::Vector3::zero(),
                                                  engine::Quaternion::AngleAxis(direction, engine::Vector3::up()));
    copy->SetActive(false);
    m_Lasers->push_back(copy->GetComponent<LaserLineController>());
  }
}

void WeaponLaserController::OnEnable() {
  if (engine::Ref<WeaponController> weapon = Weapon()) {
    weapon->OnWeaponStateChanged.Subscribe(this, &WeaponLaserController::Weapon_OnStateChanged);
  }
}

void WeaponLaserController::OnDisable() {
  // Reads the stored reference directly, so disabling does not start a new parent search.
  if (WeaponController* weapon = m_Weapon->TryGet()) {
    weapon->OnWeaponStateChanged.Unsubscribe(this, &WeaponLaserController::Weapon_OnStateChanged);
  }
}

void WeaponLaserController::Weapon_OnStateChanged(WeaponStatePtr /*from*/, WeaponStatePtr to) {
  bool active = dynamic_cast<WeaponState_Aiming*>(to.get()) != nullptr ||
                dynamic_cast<WeaponState_Idle*>(to.get()) != nullptr;
  if (!OwnerShowsLasers()) active = false;
  // Lines are touched only when the result flips: going from Idle to Aiming keeps it true and
  // switches nothing.
  if (active != *m_Active) {
    for (const engine::Ref<LaserLineController>& laser : *m_Lasers) {
      if (LaserLineController* line = laser.TryGet()) line->gameObject().SetActive(active);
    }
  }
  *m_Active = active;
}
