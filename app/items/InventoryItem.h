#pragma once

#include <utility>

#include "app/items/InventoryItemID.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

// Base of every equippable thing on a character: weapons, utilities, the turret, skins, loot boxes.
class InventoryItem : public engine::Behaviour {
  ENGINE_TYPE(InventoryItem, "InventoryItem", engine::Behaviour)

 public:
  InventoryItem() = default;

  InventoryItemID ID;
  engine::Ref<engine::Sprite> itemIcon;
  bool IsEquipped = false;
  // Pending use press (aim) and release (fire) requests, cleared by whoever acts on them.
  bool UseDown = false;
  bool UseUp = false;

  // `inventory` is the character's PlayerInventoryController; that class lives above this layer, so it is held as
  // a component and recognised with IsA("PlayerInventoryController").
  virtual void SetOwner(engine::Ref<engine::Component> inventory) { owner = std::move(inventory); }
  virtual void Equip() { IsEquipped = true; }
  virtual void UnEquip() { IsEquipped = false; }

  const engine::Ref<engine::Component>& Owner() const { return owner; }
  void Owner(engine::Ref<engine::Component> value) { owner = std::move(value); }

 private:
  engine::Ref<engine::Component> owner;
};
