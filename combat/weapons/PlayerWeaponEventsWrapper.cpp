/*
 * Relays what happens to one character's weapons as named events. Equip notices from the inventory
 * decide which weapon is current, and the relay then follows that weapon's state changes until the
 * unequip notice; the utility is followed separately. Projectile hits arrive through one event
 * shared by all characters and are filtered by shooter. CurrentActiveWeapon and
 * CurrentActiveUtility link the two stages: the equip handlers set them, and the shot events pass
 * them on.
 */
#include "combat/weapons/PlayerWeaponEventsWrapper.h"

#include <memory>

#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStates.h"

namespace {

// A none state gives false, because dynamic_cast of a null pointer is null; callers need no check
// of their own.
template<class S>
bool Is(const WeaponStatePtr& state) {
  return dynamic_cast<const S*>(state.get()) != nullptr;
}

}  // namespace

// Points into the current weapon's settings instead of copying them. Null before the first weapon
// is equipped and once the current one is destroyed.
WeaponSharedSettings* PlayerWeaponEventsWrapper::ActiveWeaponSettings() {
  WeaponController* weapon = CurrentActiveWeapon->TryGet();
  if (weapon == nullptr) return nullptr;
  return &*weapon->SharedSettings;
}

void PlayerWeaponEventsWrapper::OrderedAwake() {
  ProjectileMotorController::OnProjectileHit->Subscribe(this, &PlayerWeaponEventsWrapper::ProjectileMotor_OnProjectileHit);
  PlayerInventory->OnItemEquipped.Subscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnItemEquipped);
  PlayerInventory->OnUtilityEquipped.Subscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnUtilityEquipped);
  PlayerInventory->OnItemUnequipped.Subscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnItemUnequipped);
}

void PlayerWeaponEventsWrapper::OrderedOnDestroy() {
  ProjectileMotorController::OnProjectileHit->Unsubscribe(this,
                                                          &PlayerWeaponEventsWrapper::ProjectileMotor_OnProjectileHit);
  // The inventory may already be gone when the character is torn down; the projectile event does
  // not depend on it, so that handler is removed unconditionally above.
  if (PlayerInventoryController* inventory = PlayerInventory.TryGet()) {
    inventory->OnItemEquipped.Unsubscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnItemEquipped);
    inventory->OnUtilityEquipped.Unsubscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnUtilityEquipped);
    inventory->OnItemUnequipped.Unsubscribe(this, &PlayerWeaponEventsWrapper::Inventory_OnItemUnequipped);
  }
}

void PlayerWeaponEventsWrapper::Inventory_OnItemEquipped(engine::Ref<InventoryItem> item) {
  engine::Ref<WeaponController> weapon = item.As<WeaponController>();
  // An item that is not a WeaponController raises no event and leaves the current weapon as it
  // was.
  if (!weapon) return;
  *CurrentActiveWeapon = weapon;
  // CurrentActiveWeapon is already set, so a listener that asks for ActiveWeaponSettings gets the
  // new weapon's settings.
  OnWeaponEquipped.Invoke(weapon);
  OnWeaponSwitchPerformed.Invoke();
  weapon->OnWeaponStateChanged.Subscribe(this, &PlayerWeaponEventsWrapper::Weapon_OnStateChanged);
}

void PlayerWeaponEventsWrapper::Inventory_OnUtilityEquipped(engine::Ref<InventoryItem> item) {
  engine::Ref<WeaponController> weapon = item.As<WeaponController>();
  if (!weapon) return;
  *CurrentActiveUtility = weapon;
  OnUtilityEquipped.Invoke(weapon);
  // Kept for the utility's life; the event drops it when either side is destroyed.
  weapon->OnWeaponStateChanged.Subscribe(this, &PlayerWeaponEventsWrapper::Utility_OnStateChanged);
}

void PlayerWeaponEventsWrapper::Inventory_OnItemUnequipped(engine::Ref<InventoryItem> item) {
  engine::Ref<WeaponController> weapon = item.As<WeaponController>();
  if (!weapon) return;
  // The handler comes off the weapon recorded at equip time. Left on, it would report a holstered
  // weapon's changes as the active one's, and a second equip would subscribe it again.
  if (WeaponController* current = CurrentActiveWeapon->TryGet()) {
    current->OnWeaponStateChanged.Unsubscribe(this, &PlayerWeaponEventsWrapper::Weapon_OnStateChanged);
  }
  *CurrentActiveWeapon = weapon;
  OnWeaponUnequipped.Invoke(weapon);
}

void PlayerWeaponEventsWrapper::Weapon_OnStateChanged(WeaponStatePtr from, WeaponStatePtr to) {
  // Tested apart from the chain below because one change can mean two things: Reloading to
  // InActive raises OnReloadFinished and then OnWeaponBecameInActive, while Reloading to Idle
  // raises only the first. Leaving the reload early counts as finished too.
  if (Is<WeaponState_Reloading>(from) && !Is<WeaponState_Reloading>(to)) OnReloadFinished.Invoke();
  if (Is<WeaponState_InActive>(to)) {
    OnWeaponBecameInActive.Invoke();
  } else if (Is<WeaponState_Aiming>(to)) {
    OnAimPerformed.Invoke();
  } else if (auto* shooting = dynamic_cast<WeaponState_Shooting*>(to.get())) {
    // The weapon announces a change after the new state's EnterState, so the origin and direction
    // read here are those the state holds once entered.
    OnWeaponShoot.Invoke(*CurrentActiveWeapon, shooting->StartOrigin(), shooting->StartDirection());
  } else if (Is<WeaponState_Reloading>(to)) {
    OnReloadPerformed.Invoke();
  }
}

void PlayerWeaponEventsWrapper::Utility_OnStateChanged(WeaponStatePtr /*from*/, WeaponStatePtr to) {
  if (Is<WeaponState_InActive>(to)) {
    OnUtilityBecameInActive.Invoke();
  } else if (Is<WeaponState_Aiming>(to)) {
    OnUtilityAimPerformed.Invoke();
  } else if (auto* shooting = dynamic_cast<WeaponState_Shooting*>(to.get())) {
    // One utility shot raises two events, first the one with the shot's data, then the plain
    // notice of use. Reloading has no utility event.
    OnUtilityShoot.Invoke(*CurrentActiveUtility, shooting->StartOrigin(), shooting->StartDirection());
    OnUseUtilityPerformed.Invoke();
  }
}

void PlayerWeaponEventsWrapper::ProjectileMotor_OnProjectileHit(const engine::Ref<IProjectile>& projectile,
                                                                const engine::Ref<IHealth>& health,
                                                                const engine::RaycastHit& hit) {
  PlayerInventoryController* inventory = PlayerInventory.TryGet();
  IProjectile* p = projectile.TryGet();
  // Without a Player there is nobody to match, and a projectile that has no shooter must not pass
  // as this character's.
  if (inventory == nullptr || p == nullptr || inventory->Player.IsNull()) return;
  if (p->Shooter() == inventory->Player) OnWeaponHit.Invoke(projectile, health, hit);
}
