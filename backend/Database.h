#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/ItemDataBase.h"
#include "app/settings/LootBoxDataObject.h"
#include "app/settings/WeaponDataObject.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "services/backend/BackendJson.h"

namespace Tarnvale::DataManagement {

// Keeps the order keys arrived in: the flat lists, FindItem and the choice of process items by catalog position all
// follow the backend's order.
template<class T>
using OrderedDict = services::backend::json::Dict<T>;

// A cache of economy data, built whole from one backend answer and never edited after it is announced (save the
// process records, see InventoryData). A newer answer makes a new cache.
class Database {
 public:
  using OnDatabaseFetchResult = engine::Event<const std::shared_ptr<Database>&, bool>;

  virtual ~Database() = default;

  // The one change notice of the economy data. Listeners tell the caches apart by their type and read the current
  // one from GameDataManager. The flag is false when a read failed: the cache is then the one held before it.
  inline static engine::PerContext<OnDatabaseFetchResult> OnGlobalResultFetched;

  static void RaiseOnGlobalResultFetched(const std::shared_ptr<Database>& database, bool success);
};

// The game catalog, by tag of the item id. One item may sit in several dictionaries.
class MainCatalogue : public Database {
 public:
  OrderedDict<PlayerSkinDataObject> skinIDs;
  OrderedDict<UtilityDataObject> utilityIDs;
  OrderedDict<WeaponDataObject> weaponIDs;
  OrderedDict<LootBoxDataObject> lootboxIDs;
  OrderedDict<ProcessWeaponData> processWeaponIDs;
  OrderedDict<ProcessUtilityData> processUtilityIDs;
  OrderedDict<GemConverterData> gemConverterIDs;

  // The first record with this id, looking in skins, utilities, weapons, loot boxes, process weapons, process
  // utilities, gem converters in that order; null when none holds it.
  ItemDataBase* FindItem(const std::string& itemID);
};

// What the player owns: each owned instance as its own record, by item id then instance id.
class InventoryData : public Database {
 public:
  template<class T>
  using Owned = OrderedDict<OrderedDict<T>>;

  Owned<PlayerSkinDataObject> ownedSkinIDs;
  Owned<UtilityDataObject> ownedUtilityIDs;
  Owned<WeaponDataObject> ownedWeaponIDs;
  Owned<LootBoxDataObject> ownedLootBoxIDs;
  std::vector<PlayerSkinDataObject> allSkinInInventory;
  std::vector<UtilityDataObject> allUtilityInInventory;
  std::vector<WeaponDataObject> allWeaponInInventory;
  std::vector<LootBoxDataObject> allLootBoxInInventory;
  // Empty when the player owns none.
  std::string currentProcessWeaponID;
  std::string currentProcessUtilityID;

  std::vector<PlayerSkinDataObject>& PlayerSkinDatas() { return allSkinInInventory; }
  std::vector<UtilityDataObject>& UtilityDatas() { return allUtilityInInventory; }
  std::vector<WeaponDataObject>& WeaponDatas() { return allWeaponInInventory; }
  std::vector<LootBoxDataObject>& LootBoxDatas() { return allLootBoxInInventory; }

  // The owned process item's record in the catalogue GameDataManager holds now (which carries the instance's
  // dates); null without one.
  ::ProcessWeaponData* ProcessWeaponData() const;
  ::ProcessUtilityData* ProcessUtilityData() const;

  // Appends every owned record to its flat list: grouped by item id, in the order they arrived.
  void GeneratAllInventoryLists();
};

// The currencies of the last inventory answer, code -> amount ("CN" cash, "GM" gems).
class PlayerVirtualCurrencies : public Database {
 public:
  services::backend::json::Dict<int> playerVirtualCurrencies;
};

}  // namespace Tarnvale::DataManagement
