/*
 * Refills a character's weapons on two match events: the change to RoundStarted, and a respawn of
 * this very character. Both lead to ReloadAllWeapons, which works on the inventory found on the
 * same object. The subscriptions live from OnEnable to OnDisable, so a disabled component reloads
 * nothing.
 */
#include "modes/ReloadAllPlayerWeaponsOnPreMatchStart.h"

#include <limits>

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/GameObject.h"

void ReloadAllPlayerWeaponsOnPreMatchStart::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_OnStateChanged);
  MatchManager::OnPlayerRespawned->Subscribe(this, &ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_Respawned);
}

void ReloadAllPlayerWeaponsOnPreMatchStart::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_OnStateChanged);
  MatchManager::OnPlayerRespawned->Unsubscribe(this, &ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_Respawned);
}

void ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_OnStateChanged(MatchState, MatchState next) {
  if (next == MatchState::RoundStarted) ReloadAllWeapons();
}

void ReloadAllPlayerWeaponsOnPreMatchStart::MatchManager_Respawned(std::shared_ptr<PlayerTeamProfile> profile) {
  if (!profile) return;
  engine::Ref<PlayerTeamController> character = profile->GetPlayer();
  // The respawn event carries whichever player came back, so the game objects are compared by
  // address; without this test one respawn would refill every character.
  if (character && &character->gameObject() == &gameObject()) ReloadAllWeapons();
}

void ReloadAllPlayerWeaponsOnPreMatchStart::ReloadAllWeapons() {
  // Without an inventory nothing is touched, not even the movement input.
  engine::Ref<PlayerInventoryController> inventory = GetComponent<PlayerInventoryController>();
  if (!inventory) return;
  const std::vector<engine::Ref<InventoryItem>>& slots = inventory->Slots();
  engine::Ref<WeaponController> weapons[2];
  // Looks at no more than the first two slots. A missing or empty slot leaves a null entry, which
  // the refill loop skips.
  for (std::size_t i = 0; i < 2 && i < slots.size(); ++i) {
    weapons[i] = slots[i] ? slots[i].As<WeaponController>() : engine::Ref<WeaponController>();
  }
  engine::Ref<WeaponController> utility =
      *inventory->utility ? (*inventory->utility).As<WeaponController>() : engine::Ref<WeaponController>();

  // Zeroes the movement first, so input held from before the round or respawn does not carry on.
  if (inventory->Player) inventory->Player->PerformMoveVector(engine::Vector3::zero());
  for (const engine::Ref<WeaponController>& weapon : weapons) {
    if (!weapon) continue;
    // Both use flags are cleared along with the refill, so a press left over from earlier does not
    // act on the fresh magazine.
    weapon->UseDown = false;
    weapon->UseUp = false;
    if (weapon->SharedSettings) weapon->CurrentAmmo(weapon->SharedSettings->Ammo);
  }
  // The slot weapons are already refilled here, so a character without a utility loses only the
  // utility part.
  if (!utility) return;
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  engine::Ref<IMatchController> controller = hub ? hub->CurrentMatchController() : engine::Ref<IMatchController>();
  // The cast of a null controller gives null, so with no match manager or no controller the
  // utility gets 1 use, as in a match. Only a controller whose type is or derives from the named
  // one gets 2147483647.
  const engine::Object* mode = dynamic_cast<const engine::Object*>(controller.TryGet());
  const bool range = mode != nullptr && mode->GetType().IsA(kShootingRangeController);
  utility->CurrentAmmo(range ? std::numeric_limits<std::int32_t>::max() : 1);
  utility->TransitionToState(utility->States().InActive());
  utility->UseDown = false;
  utility->UseUp = false;
}
