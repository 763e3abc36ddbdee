#pragma once

#include <cstdint>

#include "app/items/InventoryItem.h"
#include "engine/core/Ref.h"

// What the character controller needs of its inventory: the equipped slot's item, the utility and slot switching.
// The character's inventory component implements it.
class IPlayerInventory {
 public:
  virtual ~IPlayerInventory() = default;

  // The item of the active slot, or none.
  virtual engine::Ref<InventoryItem> GetActiveItem() = 0;
  // The utility, or none.
  virtual engine::Ref<InventoryItem> GetUtility() = 0;
  // -1 when no slot is equipped.
  virtual std::int32_t ActiveSlotIndex() = 0;
  virtual void Equip(std::int32_t index) = 0;
};
