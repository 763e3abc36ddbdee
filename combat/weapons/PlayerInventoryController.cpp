/*
 * Holds a character's two switchable items and a separate utility, and tells listeners when they
 * change. SetItems fills the slots and equips the utility at once, while the slot items wait for
 * Equip to pick one by index. The active index links Equip, GetActiveItem and ResetFlags, with -1
 * meaning that nothing is active.
 */
#include "combat/weapons/PlayerInventoryController.h"

#include <limits>
#include <utility>

#include "combat/match/MatchManager.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Log.h"

void PlayerInventoryController::Equip(std::int32_t index) {
  const auto count = static_cast<std::int32_t>(slots->size());
  // A negative index falls back on slot 0, which an empty list does not have either.
  if (index >= count || count == 0) {
    engine::Log::Error("Trying to equip a slot index that doesn't exist, Slots count: {0} / index sent: {1}", count,
                       index);
    return;
  }
  if (index < 0) index = 0;
  // Both refusals come before any change, so a failed request leaves the current item equipped.
  engine::Ref<InventoryItem> item = (*slots)[static_cast<std::size_t>(index)];
  if (!item) {
    engine::Log::Error("Unable to switch weapon due to no weapon equipped in the index ({0})", index);
    return;
  }
  // After ResetFlags this is -1 and there is nothing to put away. Asking for the slot already
  // active unequips its item and equips it again.
  const std::int32_t previous = *m_ActiveSlotIndex;
  if (previous >= 0 && previous < count) {
    engine::Ref<InventoryItem> old = (*slots)[static_cast<std::size_t>(previous)];
    if (InventoryItem* oldItem = old.TryGet()) oldItem->UnEquip();
    OnItemUnequipped.Invoke(old);
  }
  *m_LastActiveSlotIndex = previous;
  *m_ActiveSlotIndex = index;
  // The indices are updated by now, so GetActiveItem returns the new item to OnItemEquipped
  // handlers; during OnItemUnequipped it still returned the old slot.
  item->Equip();
  OnItemEquipped.Invoke(item);
}

void PlayerInventoryController::SetItems(engine::Ref<InventoryItem> item1, engine::Ref<InventoryItem> item2,
                                         engine::Ref<InventoryItem> newUtility) {
  *slots = {std::move(item1), std::move(item2)};
  *utility = std::move(newUtility);
  const engine::Ref<engine::Component> self(this);
  for (const engine::Ref<InventoryItem>& slot : *slots) {
    // A loadout may leave a slot empty; it keeps its index, and Equip refuses it later.
    if (InventoryItem* item = slot.TryGet()) item->SetOwner(self);
  }
  InventoryItem* util = utility->TryGet();
  // Without a utility the method ends here and OnUtilityEquipped is not raised.
  if (util == nullptr) return;
  util->SetOwner(self);
  util->Equip();
  // The shooting range never runs out of utilities; a scene without a hub is no shooting range.
  if (engine::Ref<MatchManager> hub = MatchManager::Instance()) {
    engine::Object* controller = hub->CurrentMatchController().TryGetObject();
    if (controller != nullptr && controller->IsA("ShootRange")) {
      if (auto* weapon = dynamic_cast<WeaponController*>(util)) {
        weapon->CurrentAmmo(std::numeric_limits<std::int32_t>::max());
      }
    }
  }
  OnUtilityEquipped.Invoke(*utility);
}

engine::Ref<InventoryItem> PlayerInventoryController::GetActiveItem() {
  const std::int32_t index = *m_ActiveSlotIndex;
  if (index < 0 || index >= static_cast<std::int32_t>(slots->size())) return nullptr;
  return (*slots)[static_cast<std::size_t>(index)];
}

// Forgets the selection only: the items stay in their slots and are not unequipped.
void PlayerInventoryController::ResetFlags() {
  *m_ActiveSlotIndex = -1;
  *m_LastActiveSlotIndex = -1;
}
