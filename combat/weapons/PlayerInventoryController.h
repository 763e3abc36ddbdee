#pragma once

#include <cstdint>
#include <vector>

#include "app/items/InventoryItem.h"
#include "combat/player/IPlayerInventory.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class PlayerController;

// A character's two weapon slots and one utility, which slot is equipped, and the notices the rest of the character
// listens to.
class PlayerInventoryController : public engine::Behaviour, public IPlayerInventory {
  ENGINE_TYPE(PlayerInventoryController, "Tarnvale.Gameplay.PlayerInventoryController", engine::Behaviour)

 public:
  using ItemEvent = engine::Event<engine::Ref<InventoryItem>>;

  PlayerInventoryController() = default;

  ItemEvent OnItemEquipped;
  ItemEvent OnUtilityEquipped;
  ItemEvent OnItemUnequipped;

  // Set in the template.
  engine::Ref<PlayerController> Player;

  // Empty until SetItems, then exactly two entries (either may be none).
  const std::vector<engine::Ref<InventoryItem>>& Slots() const { return *slots; }
  engine::NonSerialized<engine::Ref<InventoryItem>> utility;

  std::int32_t ActiveSlotIndex() override { return *m_ActiveSlotIndex; }
  void ActiveSlotIndex(std::int32_t value) { *m_ActiveSlotIndex = value; }
  std::int32_t LastActiveSlotIndex() const { return *m_LastActiveSlotIndex; }
  void LastActiveSlotIndex(std::int32_t value) { *m_LastActiveSlotIndex = value; }

  // Bad indexes and empty slots are logged and change nothing; a negative index means slot 0.
  void Equip(std::int32_t index) override;
  // Replaces the slots and the utility; owns and equips the utility, equips no slot.
  void SetItems(engine::Ref<InventoryItem> item1, engine::Ref<InventoryItem> item2, engine::Ref<InventoryItem> utility);
  engine::Ref<InventoryItem> GetActiveItem() override;
  engine::Ref<InventoryItem> GetUtility() override { return *utility; }
  // Both slot indexes to -1.
  void ResetFlags();

 private:
  engine::NonSerialized<std::vector<engine::Ref<InventoryItem>>> slots;
  engine::NonSerialized<std::int32_t> m_ActiveSlotIndex{-1};
  engine::NonSerialized<std::int32_t> m_LastActiveSlotIndex{-1};
};
