#pragma once

#include "app/items/InventoryItem.h"
#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class PlayerInventoryController;
class PlayerInventoryItemSpawner;
class PlayerWeaponEventsWrapper;

// Moves the weapons between the hand and the back socket on every equip, and hides them while a utility is thrown.
class PlayerWeaponSwitchAnimationHandler : public OrderableBehaviour {
  ENGINE_TYPE(PlayerWeaponSwitchAnimationHandler, "Tarnvale.Gameplay.PlayerWeaponSwitchAnimationHandler",
              OrderableBehaviour)

 public:
  // The weapons come back this long after a throw.
  static constexpr float ReshowDelay = 0.5f;

  PlayerWeaponSwitchAnimationHandler() = default;

  // Set in the template.
  engine::Ref<PlayerInventoryController> PlayerInventory;

  void OrderedAwake() override;
  void OrderedOnDestroy() override;

 private:
  void Inventory_OnItemEquipped(engine::Ref<InventoryItem> item);
  void Weapon_OnUtilityAimPerformed();
  void Weapon_OnUseUtilityPerformed();

  engine::NonSerialized<engine::Ref<PlayerInventoryItemSpawner>> m_ItemSpawner;
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_WeaponEvents;
};
