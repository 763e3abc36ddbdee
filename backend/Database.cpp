/*
 * Lookups over the economy caches and the step that turns the nested owned records into flat
 * lists. The process item lookups join two caches: the id comes from the inventory, the record
 * from the catalogue GameDataManager holds at that moment. The owned dictionaries must be filled
 * before the flat lists are generated.
 */
#include "backend/Database.h"

#include "backend/GameDataManager.h"

namespace Tarnvale::DataManagement {

void Database::RaiseOnGlobalResultFetched(const std::shared_ptr<Database>& database, bool success) {
  OnGlobalResultFetched->Invoke(database, success);
}

namespace {

// Compares the record's own id, not its key, so it walks the dictionary from the start.
template<class T>
ItemDataBase* FindIn(OrderedDict<T>& records, const std::string& itemID) {
  for (auto& [key, record] : records) {
    if (record.itemID == itemID) return &record;
  }
  return nullptr;
}

// The pointer leads into the current catalogue; look it up again after a newer one arrives.
template<class T>
T* CurrentProcess(OrderedDict<T> MainCatalogue::*field, const std::string& itemID) {
  if (itemID.empty()) return nullptr;
  const engine::Ref<GameDataManager> manager = GameDataManager::Instance();
  if (!manager || !manager->MainCatalogue()) return nullptr;
  OrderedDict<T>& records = (*manager->MainCatalogue()).*field;
  auto it = records.find(itemID);
  return it == records.end() ? nullptr : &it->second;
}

// Copies the records: A with instances 1 and 2, then B with 3, gives A1, A2, B3.
template<class T>
void Flatten(const InventoryData::Owned<T>& owned, std::vector<T>& list) {
  for (const auto& [itemID, instances] : owned) {
    for (const auto& [instanceID, record] : instances) list.push_back(record);
  }
}

}  // namespace

ItemDataBase* MainCatalogue::FindItem(const std::string& itemID) {
  if (ItemDataBase* found = FindIn(skinIDs, itemID)) return found;
  if (ItemDataBase* found = FindIn(utilityIDs, itemID)) return found;
  if (ItemDataBase* found = FindIn(weaponIDs, itemID)) return found;
  if (ItemDataBase* found = FindIn(lootboxIDs, itemID)) return found;
  if (ItemDataBase* found = FindIn(processWeaponIDs, itemID)) return found;
  if (ItemDataBase* found = FindIn(processUtilityIDs, itemID)) return found;
  return FindIn(gemConverterIDs, itemID);
}

::ProcessWeaponData* InventoryData::ProcessWeaponData() const {
  return CurrentProcess(&MainCatalogue::processWeaponIDs, currentProcessWeaponID);
}

::ProcessUtilityData* InventoryData::ProcessUtilityData() const {
  return CurrentProcess(&MainCatalogue::processUtilityIDs, currentProcessUtilityID);
}

// The lists are not cleared first, so a second call would double them.
void InventoryData::GeneratAllInventoryLists() {
  Flatten(ownedSkinIDs, allSkinInInventory);
  Flatten(ownedUtilityIDs, allUtilityInInventory);
  Flatten(ownedWeaponIDs, allWeaponInInventory);
  Flatten(ownedLootBoxIDs, allLootBoxInInventory);
}

}  // namespace Tarnvale::DataManagement
