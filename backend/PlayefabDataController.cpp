/*
 * Translates backend catalog items, inventory instances and currencies into the game's own data
 * objects, and passes the other player requests on to CommonDataManager. Item ids are sorted into
 * categories by the tags they contain. The catalogue has to be built and held by GameDataManager
 * before an inventory is read, because owned records are made from catalogue records and instances
 * without one are left out. Inventory results, from reads and purchases alike, go through
 * GetInventoryCallback, which hands them to GameDataManager or raises the global result itself.
 * Without a CommonDataManager, requests are answered at once with a failure or an empty value.
 */
#include "backend/PlayefabDataController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "backend/GameDataManager.h"
#include "engine/core/Log.h"

using Tarnvale::DataManagement::InventoryData;
using Tarnvale::DataManagement::MainCatalogue;
using Tarnvale::DataManagement::OrderedDict;
using Tarnvale::DataManagement::PlayerVirtualCurrencies;

namespace {

constexpr const char* kSkinTag = "character";
constexpr const char* kUtilityTag = "utility";
constexpr const char* kWeaponTag = "tarnvale.weapon";
constexpr const char* kContainerTag = "container";
constexpr const char* kBundleTag = "bundle";
constexpr const char* kProcessWeaponTag = "process.weapon";
constexpr const char* kProcessUtilityTag = "process.utility";
constexpr const char* kGemConverterTag = "bundle.converter";

// The tag may stand anywhere in the id and case counts. One id can carry several tags:
// "bundle.converter.a" matches both kBundleTag and kGemConverterTag, and "process.utility.a"
// matches kUtilityTag as well as kProcessUtilityTag.
bool HasTag(const std::string& itemId, const char* tag) { return itemId.find(tag) != std::string::npos; }

std::map<std::string, std::uint32_t> Amounts(const services::backend::Dict<std::uint32_t>& from) {
  std::map<std::string, std::uint32_t> out;
  for (const auto& [code, amount] : from) out[code] = amount;
  return out;
}

// Turns a list with repeats into counts: "a", "b", "a" gives a = 2 and b = 1. A new key starts at
// 0 before the increment.
std::map<std::string, std::int32_t> Counted(const std::vector<std::string>& ids) {
  std::map<std::string, std::int32_t> out;
  for (const std::string& id : ids) ++out[id];
  return out;
}

// Builds one catalogue record from a backend item when the id carries the tag. A record whose
// custom data makes FromJson throw is logged and not stored, while the remaining items are still
// processed.
template<class T>
void TryAddItem(OrderedDict<T>& records, const services::backend::CatalogItem& item, const char* tag) {
  if (!HasTag(item.ItemId, tag)) return;
  try {
    T record;
    if (item.CustomData && !item.CustomData->empty()) record.FromJson(*item.CustomData);
    // Set after FromJson, so the catalog's own id, consumable data and prices win over fields of
    // the same name in the custom data.
    record.itemID = item.ItemId;
    record.consumableData = CatalogItemConsumableInfo();
    if (item.Consumable) {
      record.consumableData.UsageCount = item.Consumable->UsageCount;
      record.consumableData.UsagePeriod = item.Consumable->UsagePeriod;
      record.consumableData.UsagePeriodGroup = item.Consumable->UsagePeriodGroup.value_or(std::string());
    }
    record.virtualCurrencyPrices = Amounts(item.VirtualCurrencyPrices);
    if (item.Bundle) {
      record.bundleVirtualCurrencies = Amounts(item.Bundle->BundledVirtualCurrencies);
      std::vector<std::string> ids = item.Bundle->BundledItems;
      // Result tables are counted next to plain items: items "a", "a" and table "t" give a = 2 and
      // t = 1. Readers of bundleContents cannot tell the two kinds apart by the map alone.
      ids.insert(ids.end(), item.Bundle->BundledResultTables.begin(), item.Bundle->BundledResultTables.end());
      record.bundleContents = Counted(ids);
    }
    if (item.Container) {
      record.containerVirtualCurrencies = Amounts(item.Container->VirtualCurrencyContents);
      // Unlike bundleContents, this stays a list: the order is kept, items come before result
      // tables and repeats are not merged.
      record.containerContents = item.Container->ItemContents;
      record.containerContents.insert(record.containerContents.end(), item.Container->ResultTableContents.begin(),
                                      item.Container->ResultTableContents.end());
    }
    // Assigning by id means an item met later, for instance in another catalog version, replaces
    // the earlier record.
    T& stored = records[item.ItemId] = std::move(record);
    // Custom data with a nested value leaves the stored record without its raw map.
    if (item.CustomData && !item.CustomData->empty()) {
      stored.CustomData = ItemDataBase::ParseCustomData(*item.CustomData);
    }
  } catch (const std::exception& e) {
    PlayefabDataController::LogError(e);
  }
}

// An instance belongs to a category when its id carries the tag and the catalogue has a record for
// it. Callers rely on the second part: after a true result they dereference catalogue.find without
// checking it.
template<class T>
bool Files(const services::backend::ItemInstance& instance, const OrderedDict<T>& catalogue, const char* tag) {
  return HasTag(instance.ItemId, tag) && catalogue.count(instance.ItemId) == 1;
}

// Overwrites the instance-specific fields and leaves the rest as the catalogue had them. Absent
// values become defaults, so remainingUses = 0 also stands for an instance that came without a use
// count, and a default date for one without a purchase or expiry date. The bundle contents come
// from the instance and replace the catalogue's.
template<class T>
void CompleteWithInstance(T& record, const services::backend::ItemInstance& instance) {
  record.itemID = instance.ItemId;
  record.itemInstanceID = instance.ItemInstanceId;
  record.remainingUses = instance.RemainingUses.value_or(0);
  record.purchaseDate = instance.PurchaseDate.value_or(engine::DateTime());
  record.ExpiryDate(instance.Expiration.value_or(engine::DateTime()));
  record.bundleContents = Counted(instance.BundleContents.value_or(std::vector<std::string>()));
}

// An owned record is a copy of the catalogue's through its JSON form, so prices and custom data stay in the catalogue.
template<class T>
void TryAddInventoryItem(InventoryData::Owned<T>& owned, const OrderedDict<T>& catalogue,
                         const services::backend::ItemInstance& instance, const char* tag) {
  if (!Files(instance, catalogue, tag)) return;
  auto held = owned.find(instance.ItemId);
  // An id that carries both the container and the bundle tag arrives here twice for the loot
  // boxes; the second call stops at this check. Two instances of the same item have different
  // instance ids and are both kept.
  if (held != owned.end() && held->second.count(instance.ItemInstanceId) == 1) return;
  try {
    T copy;
    // FromJson and ToJson can throw. The copy is filed only once it is complete, so a failure
    // leaves no half-filled record behind.
    copy.FromJson(catalogue.find(instance.ItemId)->second.ToJson());
    CompleteWithInstance(copy, instance);
    owned[instance.ItemId][instance.ItemInstanceId] = std::move(copy);
  } catch (const std::exception& e) {
    PlayefabDataController::LogError(e);
  }
}

// The owned process instance is written onto the catalogue's own record, which the process timers read.
template<class T>
void TryAddProcessItem(OrderedDict<std::vector<std::string>>& owned, OrderedDict<T>& catalogue,
                       const services::backend::ItemInstance& instance, const char* tag) {
  if (!Files(instance, catalogue, tag)) return;
  auto held = owned.find(instance.ItemId);
  // Instance ids are held in a plain list per item, so a repeat has to be searched for before it
  // is added.
  if (held != owned.end() && std::find(held->second.begin(), held->second.end(), instance.ItemInstanceId) !=
                                 held->second.end()) {
    return;
  }
  // The catalogue has one record per item id: with instances x and y of the same item, the list
  // ends as x, y while the record carries the data of y, the last one written.
  CompleteWithInstance(catalogue.find(instance.ItemId)->second, instance);
  owned[instance.ItemId].push_back(instance.ItemInstanceId);
}

}  // namespace

// Looked up on each call and not stored, as the manager may be absent or replaced. Callers have to
// handle null.
CommonDataManager* PlayefabDataController::Facade() { return CommonDataManager::Instance().TryGet(); }

std::string PlayefabDataController::CatalogVersion() const {
  CommonDataManager* facade = Facade();
  // Without the manager the default version stands in, so callers always get a version text to
  // work with.
  return facade ? facade->CatalogVersion()
                : std::string(PlayFabCatalogAndInventoryManager::kDefaultCatalogVersion);
}

std::string PlayefabDataController::GetPlayerName() const {
  CommonDataManager* facade = Facade();
  return facade ? facade->GetPlayerName() : std::string();
}

std::string PlayefabDataController::GetPlayerID() const {
  CommonDataManager* facade = Facade();
  return facade ? facade->GetPlayerPlayFadID() : std::string();
}

void PlayefabDataController::LogError(const std::exception& exception) { engine::Log::Exception(exception); }

std::shared_ptr<MainCatalogue> PlayefabDataController::GetMainCatalogueData() {
  CommonDataManager* facade = Facade();
  // The raw items are kept in catalogItems as well; without a manager they are emptied and the
  // method returns an empty catalogue, not null.
  catalogItems = facade ? facade->GetMainCatalogueData() : CatalogItems();
  auto catalogue = std::make_shared<MainCatalogue>();
  for (const auto& [version, items] : *catalogItems) {
    for (const services::backend::CatalogItem& item : items) {
      // Each item is offered to every category and filed wherever its tag matches. Containers and
      // bundles share lootboxIDs, so a loot box may come from either tag.
      TryAddItem(catalogue->skinIDs, item, kSkinTag);
      TryAddItem(catalogue->utilityIDs, item, kUtilityTag);
      TryAddItem(catalogue->weaponIDs, item, kWeaponTag);
      TryAddItem(catalogue->lootboxIDs, item, kContainerTag);
      TryAddItem(catalogue->lootboxIDs, item, kBundleTag);
      TryAddItem(catalogue->processWeaponIDs, item, kProcessWeaponTag);
      TryAddItem(catalogue->processUtilityIDs, item, kProcessUtilityTag);
      TryAddItem(catalogue->gemConverterIDs, item, kGemConverterTag);
    }
  }
  return catalogue;
}

void PlayefabDataController::GetInventoryData() {
  CommonDataManager* facade = Facade();
  if (facade == nullptr) {
    // Goes through the same callback as a failed read, so whoever waits for the global result is
    // still told.
    GetInventoryCallback(false, {});
    return;
  }
  const engine::Ref<PlayefabDataController> self(this);
  facade->GetInventoryData([self](bool success, const Inventory& instances) {
    if (PlayefabDataController* controller = self.TryGet()) controller->GetInventoryCallback(success, instances);
  });
}

// Turns the instances into a new InventoryData and publishes it. It starts from an empty inventory
// and does not merge, so the list passed in has to be the player's whole inventory: an item left
// out of it counts as no longer owned.
void PlayefabDataController::GetInventoryCallback(bool success, const Inventory& instances) {
  const engine::Ref<GameDataManager> manager = GameDataManager::Instance();
  if (!success) {
    // A failed read says nothing about what the player owns: the screens keep what they show.
    std::shared_ptr<InventoryData> held = manager ? manager->InventoryData() : nullptr;
    Tarnvale::DataManagement::Database::RaiseOnGlobalResultFetched(held ? held : std::make_shared<InventoryData>(),
                                                                   false);
    return;
  }
  inventoryItems = instances;
  std::shared_ptr<MainCatalogue> catalogue = manager ? manager->MainCatalogue() : nullptr;
  // With an empty catalogue every instance fails the check in Files, and the inventory comes out
  // without owned items.
  if (!catalogue) catalogue = std::make_shared<MainCatalogue>();
  auto inventory = std::make_shared<InventoryData>();
  OrderedDict<std::vector<std::string>> processWeapons;
  OrderedDict<std::vector<std::string>> processUtilities;
  for (const services::backend::ItemInstance& instance : *inventoryItems) {
    // The categories and tags match those in GetMainCatalogueData, except that gem converters have
    // no owned list of their own; their ids contain the bundle tag and are filed with the loot
    // boxes.
    TryAddInventoryItem(inventory->ownedSkinIDs, catalogue->skinIDs, instance, kSkinTag);
    TryAddInventoryItem(inventory->ownedUtilityIDs, catalogue->utilityIDs, instance, kUtilityTag);
    TryAddInventoryItem(inventory->ownedWeaponIDs, catalogue->weaponIDs, instance, kWeaponTag);
    TryAddInventoryItem(inventory->ownedLootBoxIDs, catalogue->lootboxIDs, instance, kContainerTag);
    TryAddInventoryItem(inventory->ownedLootBoxIDs, catalogue->lootboxIDs, instance, kBundleTag);
    TryAddProcessItem(processWeapons, catalogue->processWeaponIDs, instance, kProcessWeaponTag);
    TryAddProcessItem(processUtilities, catalogue->processUtilityIDs, instance, kProcessUtilityTag);
  }
  // One process of each kind counts as current: the first key in the dictionary's order. With none
  // owned, the id keeps its initial value.
  if (!processWeapons.empty()) inventory->currentProcessWeaponID = processWeapons.begin()->first;
  if (!processUtilities.empty()) inventory->currentProcessUtilityID = processUtilities.begin()->first;
  // Has to follow the loop and the process ids, so that the lists are generated from a filled
  // inventory and not an empty one.
  inventory->GeneratAllInventoryLists();
  if (manager) {
    // The manager takes over the inventory from here; the global result is raised directly only
    // when there is no manager to receive it.
    manager->InventoryData(inventory);
  } else {
    Tarnvale::DataManagement::Database::RaiseOnGlobalResultFetched(inventory, true);
  }
}

std::shared_ptr<PlayerVirtualCurrencies> PlayefabDataController::GetPlayerVirtualCurrencies() {
  CommonDataManager* facade = Facade();
  // The amounts are kept here and copied into a new object for the caller, so changes to the
  // returned object do not reach the stored ones.
  playerVirtualCurrencies = facade ? facade->GetPlayerVirtualCurrencies() : services::backend::Dict<int>();
  auto currencies = std::make_shared<PlayerVirtualCurrencies>();
  currencies->playerVirtualCurrencies = *playerVirtualCurrencies;
  return currencies;
}

void PlayefabDataController::PurchaseItemForThePlayer(const std::string& itemId, int clintPrice,
                                                      const std::string& curruncy, const std::string& catalogVersion,
                                                      InventoryDone callback) {
  const engine::Ref<PlayefabDataController> self(this);
  // One answer serves two receivers. The caller's callback runs first, when GameDataManager still
  // holds the old inventory; then the same list is published as the new one. A failed purchase
  // publishes the held inventory with a false flag. The caller is answered even when this
  // controller is gone.
  InventoryDone both = [self, callback = std::move(callback)](bool success, const Inventory& instances) {
    if (callback) callback(success, instances);
    if (PlayefabDataController* controller = self.TryGet()) controller->GetInventoryCallback(success, instances);
  };
  if (CommonDataManager* facade = Facade()) {
    facade->PurchaseItemForThePlayer(itemId, clintPrice, curruncy, catalogVersion, std::move(both));
  } else {
    // Calls the combined callback, so a purchase without a manager also reports its failure to
    // both receivers.
    both(false, {});
  }
}

void PlayefabDataController::UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                                                   std::optional<std::vector<std::string>> keysToRemove,
                                                   std::function<void(bool)> callback) {
  if (CommonDataManager* facade = Facade()) {
    // The callback is moved only in this branch, so the one below can still call it. The other
    // forwarding methods follow the same pattern: exactly one branch has charge of the answer, and
    // an empty callback is allowed.
    facade->UpdatePlayerTitleData(std::move(data), std::move(keysToRemove), std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void PlayefabDataController::GetPlayerTitleData(std::vector<std::string> keys,
                                                PlayFabCatalogAndInventoryManager::UserDataDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->GetPlayerTitleData(std::move(keys), std::move(callback));
  } else if (callback) {
    callback({});
  }
}

void PlayefabDataController::GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataRead callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->GetPlayerRankAndExpData(std::move(callback));
  } else if (callback) {
    // The false flag tells a failed read from a player who simply has no rank data yet.
    callback(false, {});
  }
}

void PlayefabDataController::UnlockContainerInstance(const std::string& itemInstanceID,
                                                     const std::string& catalogVersion,
                                                     PlayFabCatalogAndInventoryManager::UnlockDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->UnlockContainerInstance(itemInstanceID, catalogVersion, std::move(callback));
  } else if (callback) {
    // Both signals are given, the false flag and the null result, so the callback must check
    // before it reads the result.
    callback(false, std::nullopt);
  }
}

void PlayefabDataController::ConsumeItem(const std::string& itemInstanceID, int count,
                                         PlayFabCatalogAndInventoryManager::ConsumeDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->ConsumeItem(itemInstanceID, count, std::move(callback));
  } else if (callback) {
    callback(false, std::nullopt);
  }
}

void PlayefabDataController::GrantItem(const std::string& itemID, CommonDataManager::CloudScriptDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->GrantItemToPlayer(itemID, std::move(callback));
  } else if (callback) {
    // Null is the only sign of failure here, as this callback has no success flag.
    callback(std::nullopt);
  }
}

void PlayefabDataController::GrantFreeLootBox(CommonDataManager::CloudScriptDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->GrantFreeLootBoxPlayer(std::move(callback));
  } else if (callback) {
    callback(std::nullopt);
  }
}

void PlayefabDataController::GetLeaderboardData(const std::string& leaderboard, int fromPosition,
                                                PlayFabPlayerStatistics::LeaderboardDone callback) {
  if (CommonDataManager* facade = Facade()) {
    facade->GetLeaderboardData(leaderboard, fromPosition, std::move(callback));
  } else if (callback) {
    // Null, not an empty list: for LeaderboardDone that means no leaderboard has been read, while
    // an empty list would be a real answer without entries.
    callback(std::nullopt);
  }
}
