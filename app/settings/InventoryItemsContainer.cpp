/*
 * Looks up item templates by id or by position in four authored lists. Lookups by id end in one
 * front-to-back scan, so the first of several equal ids wins.
 */
#include "app/settings/InventoryItemsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<InventoryItemsContainer> InventoryItemsContainer::Instance() { return LoadFixedNameAsset(instance); }

InventoryItemsContainer::ItemList InventoryItemsContainer::GetAllItems() const {
  ItemList all;
  all.reserve(weapons.size() + utilities.size() + skins.size() + lootboxes.size());
  // Empty slots are copied too, so the result can hold null Refs.
  for (const ItemList* list : {&weapons, &utilities, &skins, &lootboxes}) {
    all.insert(all.end(), list->begin(), list->end());
  }
  return all;
}

engine::Ref<InventoryItem> InventoryItemsContainer::GetItem(const InventoryItemID& id) const {
  // An id present in two lists resolves to the earlier list: a weapon hides a skin with the same
  // id.
  for (const ItemList* list : {&weapons, &utilities, &skins, &lootboxes}) {
    if (engine::Ref<InventoryItem> item = GetItem(*list, id)) return item;
  }
  return nullptr;
}

engine::Ref<InventoryItem> InventoryItemsContainer::GetItem(const ItemList& list, int index) {
  // With three entries, indexes 0 to 2 pass, while -1 and 3 give null.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

engine::Ref<InventoryItem> InventoryItemsContainer::GetItem(const ItemList& list, const InventoryItemID& id) {
  int index = -1;
  return GetItem(list, id, index);
}

engine::Ref<InventoryItem> InventoryItemsContainer::GetItem(const ItemList& list, const InventoryItemID& id,
                                                            int& index) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const InventoryItem* item = list[i].TryGet();
    // An empty or dead slot in the authored list names no item.
    if (item != nullptr && item->ID.Equals(id)) {
      index = static_cast<int>(i);
      return list[i];
    }
  }
  // Overwrites whatever the caller passed in, so an old position does not survive a miss.
  index = -1;
  return nullptr;
}
