#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/items/InventoryItem.h"
#include "app/settings/ItemsHierarchyContainer.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// One merge recipe by template.
class ItemHierarchyReference {
 public:
  engine::Ref<InventoryItem> item1;
  engine::Ref<InventoryItem> item2;
  engine::Ref<InventoryItem> result;
};

// The fuse and upgrade recipes. The weapon fuse recipes come from title data through Setup (in memory only);
// the upgrade recipes are authored.
class ItemsHierarchy : public toolkit::SerializedAsset {
  ENGINE_TYPE(ItemsHierarchy, "ItemsHierarchy", toolkit::SerializedAsset)

 public:
  enum class MergeType : std::int32_t { Fuse = 0, Upgrade = 1, Invalid = 2 };
  enum class ItemType : std::int32_t { Weapon = 0, Utility = 1, Invalid = 2 };

  static constexpr std::string_view FILE_NAME = "ItemsHierarchy";
  static constexpr std::string_view MENU_NAME = "Inventory";

  ItemsHierarchy() = default;

  ItemsHierarchyContainer WeaponsFusingIDs;
  std::vector<ItemHierarchyReference> WeaponsFusing;
  std::vector<ItemHierarchyReference> WeaponsUpgrading;
  std::vector<ItemHierarchyReference> UtilitiesUpgrading;

  static engine::Ref<ItemsHierarchy> Instance();

  // Keeps the ids and rebuilds WeaponsFusing from them, one recipe per entry in order, each template looked up in
  // InventoryItemsContainer (null for an id it does not hold; such a recipe never matches).
  void Setup(const ItemsHierarchyContainer& container);

  // Weapon fuse recipes, then weapon upgrade recipes; failing those, the utility upgrade recipes. The order of the
  // two items does not matter for a fuse; an upgrade names the same item twice.
  MergeType GetItemsResultState(std::string_view item1, std::string_view item2, std::string& resultItem,
                                ItemType& itemType) const;

  // Authoring aid: the ids of WeaponsFusing as "weapons_fuse_table" JSON; returned and logged, as there is no
  // clipboard here.
  std::string CopyJSONString() const;

 private:
  static MergeType Search(const std::vector<const ItemHierarchyReference*>& recipes, std::string_view item1,
                          std::string_view item2, std::string& resultItem);

  inline static engine::PerContext<engine::Ref<ItemsHierarchy>> instance;
};
