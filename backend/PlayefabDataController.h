#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/CommonDataManager.h"
#include "backend/Database.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "services/backend/BackendModels.h"

// Turns the backend's catalog items and item instances into the game's item records and files them into the
// economy caches, telling each item's kind by the tags its id contains. Every economy call of GameDataManager goes
// through here to the backend facade.
class PlayefabDataController : public engine::Behaviour {
  ENGINE_TYPE(PlayefabDataController, "PlayefabDataController", engine::Behaviour)

 public:
  using Inventory = std::vector<services::backend::ItemInstance>;
  using InventoryDone = CommonDataManager::InventoryDone;
  using CatalogItems = std::map<std::string, std::vector<services::backend::CatalogItem>>;

  PlayefabDataController() = default;
  PlayefabDataController(const PlayefabDataController&) = default;

  // The catalog client's items at the last catalogue build.
  engine::NonSerialized<CatalogItems> catalogItems;
  // The instances of the last good inventory answer.
  engine::NonSerialized<Inventory> inventoryItems;
  engine::NonSerialized<services::backend::Dict<int>> playerVirtualCurrencies;

  std::string CatalogVersion() const;
  std::string GetPlayerName() const;
  // A secret: never log it.
  std::string GetPlayerID() const;

  // A new catalogue from every catalog item the catalog client holds.
  std::shared_ptr<Tarnvale::DataManagement::MainCatalogue> GetMainCatalogueData();
  void GetInventoryData();
  // A good answer becomes the new inventory cache. A failed one keeps the cache held and announces it with false;
  // before any cache exists it announces an empty one, which is not kept, with false.
  void GetInventoryCallback(bool success, const Inventory& instances);
  std::shared_ptr<Tarnvale::DataManagement::PlayerVirtualCurrencies> GetPlayerVirtualCurrencies();

  // The caller hears the report first; the inventory cache is rebuilt from its instances right after.
  void PurchaseItemForThePlayer(const std::string& itemId, int clintPrice, const std::string& curruncy,
                                const std::string& catalogVersion, InventoryDone callback);

  void UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                             std::optional<std::vector<std::string>> keysToRemove, std::function<void(bool)> callback);
  void GetPlayerTitleData(std::vector<std::string> keys, PlayFabCatalogAndInventoryManager::UserDataDone callback);
  void GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataRead callback);
  void UnlockContainerInstance(const std::string& itemInstanceID, const std::string& catalogVersion,
                               PlayFabCatalogAndInventoryManager::UnlockDone callback);
  void ConsumeItem(const std::string& itemInstanceID, int count,
                   PlayFabCatalogAndInventoryManager::ConsumeDone callback);
  void GrantItem(const std::string& itemID, CommonDataManager::CloudScriptDone callback);
  void GrantFreeLootBox(CommonDataManager::CloudScriptDone callback);
  void GetLeaderboardData(const std::string& leaderboard, int fromPosition,
                          PlayFabPlayerStatistics::LeaderboardDone callback);

  static void LogError(const std::exception& exception);

 private:
  static CommonDataManager* Facade();
};
