#pragma once

#include <string_view>
#include <vector>

#include "app/items/InventoryItem.h"
#include "app/items/InventoryItemID.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// Item templates by id: what the game spawns for a weapon, utility, skin or loot box. Ids compare by the id
// equality (an empty id matches nothing); a miss is a null Ref and index -1.
class InventoryItemsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(InventoryItemsContainer, "InventoryItemsContainer", toolkit::SerializedAsset)

 public:
  using ItemList = std::vector<engine::Ref<InventoryItem>>;

  static constexpr std::string_view FILE_NAME = "InventoryItemsContainer";
  static constexpr std::string_view MENU_NAME = "Inventory";

  InventoryItemsContainer() = default;

  ItemList weapons;
  ItemList utilities;
  ItemList skins;
  ItemList lootboxes;

  static engine::Ref<InventoryItemsContainer> Instance();

  // A new list: weapons, utilities, skins, loot boxes.
  ItemList GetAllItems() const;
  // The first template with that id in the order of GetAllItems.
  engine::Ref<InventoryItem> GetItem(const InventoryItemID& id) const;
  engine::Ref<InventoryItem> GetItem(std::string_view id) const { return GetItem(InventoryItemID(std::string(id))); }

  // The authored lists themselves.
  ItemList& GetAllWeapons() { return weapons; }
  ItemList& GetAllUtilities() { return utilities; }
  ItemList& GetAllSkins() { return skins; }
  ItemList& GetAllLootBoxes() { return lootboxes; }

  // By position in the list; null when the index is negative or not below the length.
  engine::Ref<InventoryItem> GetWeapon(int index) const { return GetItem(weapons, index); }
  engine::Ref<InventoryItem> GetUtility(int index) const { return GetItem(utilities, index); }
  engine::Ref<InventoryItem> GetSkin(int index) const { return GetItem(skins, index); }
  engine::Ref<InventoryItem> GetLootBox(int index) const { return GetItem(lootboxes, index); }

  engine::Ref<InventoryItem> GetWeapon(const InventoryItemID& id) const { return GetItem(weapons, id); }
  engine::Ref<InventoryItem> GetUtility(const InventoryItemID& id) const { return GetItem(utilities, id); }
  engine::Ref<InventoryItem> GetSkin(const InventoryItemID& id) const { return GetItem(skins, id); }
  engine::Ref<InventoryItem> GetLootBox(const InventoryItemID& id) const { return GetItem(lootboxes, id); }
  engine::Ref<InventoryItem> GetWeapon(std::string_view id) const { return GetWeapon(Id(id)); }
  engine::Ref<InventoryItem> GetUtility(std::string_view id) const { return GetUtility(Id(id)); }
  engine::Ref<InventoryItem> GetSkin(std::string_view id) const { return GetSkin(Id(id)); }
  engine::Ref<InventoryItem> GetLootBox(std::string_view id) const { return GetLootBox(Id(id)); }

  // Also the template's position in its list, -1 when absent.
  engine::Ref<InventoryItem> GetWeapon(const InventoryItemID& id, int& index) const {
    return GetItem(weapons, id, index);
  }
  engine::Ref<InventoryItem> GetUtility(const InventoryItemID& id, int& index) const {
    return GetItem(utilities, id, index);
  }
  engine::Ref<InventoryItem> GetSkin(const InventoryItemID& id, int& index) const { return GetItem(skins, id, index); }
  engine::Ref<InventoryItem> GetLootBox(const InventoryItemID& id, int& index) const {
    return GetItem(lootboxes, id, index);
  }
  engine::Ref<InventoryItem> GetWeapon(std::string_view id, int& index) const { return GetWeapon(Id(id), index); }
  engine::Ref<InventoryItem> GetUtility(std::string_view id, int& index) const { return GetUtility(Id(id), index); }
  engine::Ref<InventoryItem> GetSkin(std::string_view id, int& index) const { return GetSkin(Id(id), index); }
  engine::Ref<InventoryItem> GetLootBox(std::string_view id, int& index) const { return GetLootBox(Id(id), index); }

 private:
  static InventoryItemID Id(std::string_view id) { return InventoryItemID(std::string(id)); }
  static engine::Ref<InventoryItem> GetItem(const ItemList& list, int index);
  static engine::Ref<InventoryItem> GetItem(const ItemList& list, const InventoryItemID& id);
  static engine::Ref<InventoryItem> GetItem(const ItemList& list, const InventoryItemID& id, int& index);

  inline static engine::PerContext<engine::Ref<InventoryItemsContainer>> instance;
};
