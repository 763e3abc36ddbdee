/*
 * Reacts to inventory and utility events by moving weapons between sockets, queuing their states
 * and switching their objects on or off. An equip re-sockets every weapon in the slots, while a
 * utility aim hides the active item and a utility use brings all slots back after a delay. The
 * sockets come from the current skin, reached through the item spawner on the same object.
 */
#include "combat/presentation/PlayerWeaponSwitchAnimationHandler.h"

#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/weapons/ISkinSource.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "toolkit/routines/SequenceBuilder.h"

void PlayerWeaponSwitchAnimationHandler::OrderedAwake() {
  *m_ItemSpawner = GetComponent<PlayerInventoryItemSpawner>();
  *m_WeaponEvents = GetComponent<PlayerWeaponEventsWrapper>();
  PlayerInventory->OnItemEquipped.Subscribe(this, &PlayerWeaponSwitchAnimationHandler::Inventory_OnItemEquipped);
  if (PlayerWeaponEventsWrapper* events = m_WeaponEvents->TryGet()) {
    events->OnUtilityAimPerformed.Subscribe(this, &PlayerWeaponSwitchAnimationHandler::Weapon_OnUtilityAimPerformed);
    events->OnUseUtilityPerformed.Subscribe(this, &PlayerWeaponSwitchAnimationHandler::Weapon_OnUseUtilityPerformed);
  }
}

void PlayerWeaponSwitchAnimationHandler::OrderedOnDestroy() {
  if (PlayerInventoryController* inventory = PlayerInventory.TryGet()) {
    inventory->OnItemEquipped.Unsubscribe(this, &PlayerWeaponSwitchAnimationHandler::Inventory_OnItemEquipped);
  }
  // The component may already be gone at teardown, so it is asked for again rather than assumed.
  if (PlayerWeaponEventsWrapper* events = m_WeaponEvents->TryGet()) {
    events->OnUtilityAimPerformed.Unsubscribe(this, &PlayerWeaponSwitchAnimationHandler::Weapon_OnUtilityAimPerformed);
    events->OnUseUtilityPerformed.Unsubscribe(this, &PlayerWeaponSwitchAnimationHandler::Weapon_OnUseUtilityPerformed);
  }
}

void PlayerWeaponSwitchAnimationHandler::Inventory_OnItemEquipped(engine::Ref<InventoryItem> item) {
  engine::Ref<WeaponController> equipped = item.As<WeaponController>();
  // Equipping something that is not a weapon changes no socket and no state.
  if (!equipped) return;
  // A utility aim may have hidden this weapon, so an equip shows it without waiting for the
  // delayed reshow.
  equipped->gameObject().SetActive(true);

  engine::Ref<PlayerSkinAttributes> skin;
  if (const PlayerInventoryItemSpawner* spawner = m_ItemSpawner->TryGet()) {
    if (ISkinSource* skins = spawner->skinController.TryGet()) skin = skins->GetCurrentSkin();
  }
  for (const engine::Ref<InventoryItem>& slot : PlayerInventory->Slots()) {
    engine::Ref<WeaponController> weapon = slot.As<WeaponController>();
    if (!weapon) continue;
    // States are queued in order. With weapons A and B in the slots and A equipped, A gets
    // Switching, InActive, Idle and B gets Switching, InActive, so only A ends ready for use.
    weapon->QueueState(weapon->States().Switching());
    if (const PlayerSkinAttributes* attributes = skin.TryGet()) {
      // Relies on IsEquipped being up to date on every weapon by the time the event arrives.
      const engine::Ref<engine::Transform>& socket =
          weapon->IsEquipped ? attributes->item1Parent : attributes->item2Parent;
      // Without a skin or socket the weapon keeps its parent but still goes through the state
      // changes.
      if (socket) {
        weapon->transform().SetParent(socket, true);
        // The local pose is cleared after parenting, so the weapon sits exactly on the socket
        // wherever it was before.
        weapon->transform().SetLocalRotation(engine::Quaternion::identity());
        weapon->transform().SetLocalPosition(engine::Vector3::zero());
      }
    }
    weapon->QueueState(weapon->States().InActive());
  }
  equipped->QueueState(equipped->States().Idle());
}

void PlayerWeaponSwitchAnimationHandler::Weapon_OnUtilityAimPerformed() {
  if (InventoryItem* active = PlayerInventory->GetActiveItem().TryGet()) active->gameObject().SetActive(false);
}

void PlayerWeaponSwitchAnimationHandler::Weapon_OnUseUtilityPerformed() {
  // The delayed step captures the inventory reference, not this handler, and checks it again when
  // it runs, as the character may be destroyed during the wait.
  engine::Ref<PlayerInventoryController> inventory = PlayerInventory;
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(ReshowDelay)
      ->Append([inventory] {
        const PlayerInventoryController* owner = inventory.TryGet();
        if (owner == nullptr) return;
        // Shows every slot rather than the active item alone, because the active item may have
        // changed since the aim hid it.
        for (const engine::Ref<InventoryItem>& slot : owner->Slots()) {
          if (InventoryItem* weapon = slot.TryGet()) weapon->gameObject().SetActive(true);
        }
      })
      ->Run();
}
