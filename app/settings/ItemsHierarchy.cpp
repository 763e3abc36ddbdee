/*
 * Resolves pairs of item ids to a merge result. Setup turns the id recipes into template
 * references, and GetItemsResultState runs Search over the weapon recipes and then the utility
 * recipes. Whether a match counts as a fuse or an upgrade depends on the ids compared, not on
 * which list the recipe came from.
 */
#include "app/settings/ItemsHierarchy.h"

#include "app/settings/FixedNameAsset.h"
#include "app/settings/InventoryItemsContainer.h"
#include "engine/core/Log.h"

namespace {

// Ordinal, and an empty id never matches (the id equality).
bool SameId(std::string_view a, std::string_view b) { return !a.empty() && a == b; }

// A reference that resolves to nothing gives an empty id, so CopyJSONString still writes one entry
// per recipe.
std::string IdOf(const engine::Ref<InventoryItem>& item) {
  const InventoryItem* i = item.TryGet();
  return i != nullptr ? i->ID.itemID : std::string();
}

}  // namespace

engine::Ref<ItemsHierarchy> ItemsHierarchy::Instance() { return LoadFixedNameAsset(instance); }

void ItemsHierarchy::Setup(const ItemsHierarchyContainer& container) {
  WeaponsFusingIDs = container;
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  auto lookup = [&](const std::string& id) -> engine::Ref<InventoryItem> {
    // Without the items container each lookup gives a null reference, and Setup still stores one
    // recipe per entry.
    return items ? items->GetItem(InventoryItemID(id)) : engine::Ref<InventoryItem>();
  };
  // Built aside, so WeaponsFusing keeps its old recipes until the last lookup is done.
  std::vector<ItemHierarchyReference> fusing;
  fusing.reserve(container.list.size());
  for (const ItemHierarchyIDs& ids : container.list) {
    fusing.push_back({lookup(ids.item1), lookup(ids.item2), lookup(ids.result)});
  }
  WeaponsFusing = std::move(fusing);
}

ItemsHierarchy::MergeType ItemsHierarchy::GetItemsResultState(std::string_view item1, std::string_view item2,
                                                              std::string& resultItem, ItemType& itemType) const {
  itemType = ItemType::Weapon;
  // Pointers avoid copying the recipes; they stay valid because neither vector changes during this
  // call.
  std::vector<const ItemHierarchyReference*> weapons;
  weapons.reserve(WeaponsFusing.size() + WeaponsUpgrading.size());
  for (const auto& r : WeaponsFusing) weapons.push_back(&r);
  for (const auto& r : WeaponsUpgrading) weapons.push_back(&r);
  const MergeType weaponResult = Search(weapons, item1, item2, resultItem);
  if (weaponResult == MergeType::Fuse || weaponResult == MergeType::Upgrade) return weaponResult;

  // Stays Utility even when the second search finds nothing, so a caller must check the returned
  // MergeType before using itemType.
  itemType = ItemType::Utility;
  std::vector<const ItemHierarchyReference*> utilities;
  utilities.reserve(UtilitiesUpgrading.size());
  for (const auto& r : UtilitiesUpgrading) utilities.push_back(&r);
  return Search(utilities, item1, item2, resultItem);
}

ItemsHierarchy::MergeType ItemsHierarchy::Search(const std::vector<const ItemHierarchyReference*>& recipes,
                                                 std::string_view item1, std::string_view item2,
                                                 std::string& resultItem) {
  // Cleared before the ids are compared, so item1 and item2 must not be views into resultItem.
  // After Invalid it is empty.
  resultItem.clear();
  for (const ItemHierarchyReference* recipe : recipes) {
    if (!recipe->item1 || !recipe->item2 || !recipe->result) continue;
    const std::string& in1 = recipe->item1->ID.itemID;
    const std::string& in2 = recipe->item2->ID.itemID;
    // Each id is tested against both inputs, which makes the order irrelevant: "b","a" fits a
    // recipe of "a" and "b". The test alone is too weak, as "a","a" fits that recipe too; the two
    // checks below sort that out.
    const bool firstFits = SameId(item1, in1) || SameId(item1, in2);
    const bool secondFits = SameId(item2, in1) || SameId(item2, in2);
    if (!firstFits || !secondFits) continue;
    if (item1 == item2 && in1 == in2 && SameId(item1, in1)) {
      resultItem = recipe->result->ID.itemID;
      return MergeType::Upgrade;
    }
    // Two different ids that both fit must be the recipe's two inputs, so this is a fuse. The pair
    // "a","a" on a recipe of "a" and "b" reaches neither return and the search goes on.
    if (item1 != item2) {
      resultItem = recipe->result->ID.itemID;
      return MergeType::Fuse;
    }
  }
  return MergeType::Invalid;
}

std::string ItemsHierarchy::CopyJSONString() const {
  ItemsHierarchyContainer container;
  container.list.reserve(WeaponsFusing.size());
  for (const ItemHierarchyReference& r : WeaponsFusing) {
    container.list.emplace_back(IdOf(r.item1), IdOf(r.item2), IdOf(r.result));
  }
  std::string json = container.ToJson();
  engine::Log::Info(json);
  return json;
}
