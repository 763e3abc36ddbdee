#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/Database.h"
#include "backend/PlayefabDataController.h"
#include "backend/PlayerRankAndExp.h"
#include "engine/core/NonSerialized.h"
#include "toolkit/routines/SequenceBuilder.h"
#include "toolkit/singletons/MonoSingleton.h"

// The menus' one entry to the economy: holds the current caches, builds the first catalogue and inventory once the
// catalog client has the catalog, and reads the inventory again after each operation that changes what the player
// owns.
class GameDataManager : public MonoSingleton<GameDataManager> {
  ENGINE_TYPE(GameDataManager, "GameDataManager", MonoSingleton<GameDataManager>)

 public:
  using Inventory = PlayefabDataController::Inventory;
  using InventoryDone = PlayefabDataController::InventoryDone;
  using CloudScriptDone = CommonDataManager::CloudScriptDone;

  GameDataManager() = default;
  GameDataManager(const GameDataManager&) = default;

  std::string CatalogVersion() const;
  // Null until the catalog has arrived.
  const std::shared_ptr<Tarnvale::DataManagement::MainCatalogue>& MainCatalogue() const { return *m_MainCatalogue; }
  // Null until the first good inventory answer.
  const std::shared_ptr<Tarnvale::DataManagement::InventoryData>& InventoryData() const { return *m_InventoryData; }
  const std::shared_ptr<Tarnvale::DataManagement::PlayerVirtualCurrencies>& PlayerVirtualCurrenciesData() const {
    return *m_PlayerStatsData;
  }
  // Each setter stores and announces; the inventory's then makes and announces a new currency cache.
  void MainCatalogue(std::shared_ptr<Tarnvale::DataManagement::MainCatalogue> value);
  void InventoryData(std::shared_ptr<Tarnvale::DataManagement::InventoryData> value);
  void PlayerVirtualCurrenciesData(std::shared_ptr<Tarnvale::DataManagement::PlayerVirtualCurrencies> value);

  std::int64_t GetPlayerRank() const { return PlayerRankAndExp::Exp->rank; }
  ExpData GetPlayerExp() const { return *PlayerRankAndExp::Exp; }
  std::string GetPlayerName() const;
  // A secret: never log it.
  std::string GetPlayerID() const;

  void GetMainCatalogueData();
  // Reads the experience and then the inventory.
  void GetInventoryData();
  void GetPlayerVirtualCurrencies();

  // The inventory cache is rebuilt from each report's instances right after the callback.
  void PurchaseItemForThePlayer(const std::string& itemID, int clientPrice, const std::string& currency,
                                const std::string& catalogVersion, InventoryDone callback);
  // For the catalogue's first price of the item. An unknown or unpriced item is refused at once.
  void PurchaseItemForThePlayer(const std::string& itemID, InventoryDone callback);
  void UpdatePlayerTitleData(services::backend::Dict<std::string> data, std::vector<std::string> keysToRemove,
                             std::function<void(bool)> callback);
  void GetPlayerTitleData(std::vector<std::string> keys, PlayFabCatalogAndInventoryManager::UserDataDone callback);
  // Refreshes nothing: the answer carries the remaining uses.
  void ConsumeItem(const std::string& itemInstanceID, int consumeCount,
                   PlayFabCatalogAndInventoryManager::ConsumeDone callback);
  // These three read the inventory again after the caller's callback, an unlock also after a failure.
  void GrantItem(const std::string& itemID, CloudScriptDone callback);
  void GrantFreeLootBox(CloudScriptDone callback);
  void UnlockContainer(const std::string& itemInstanceID, const std::string& catalogVersion,
                       PlayFabCatalogAndInventoryManager::UnlockDone callback);
  // `fromPosition` goes on as the statistic version.
  void GetLeaderboardData(const std::string& leaderboard, int fromPosition,
                          PlayFabPlayerStatistics::LeaderboardDone callback);

  void Start() override;

 protected:
  void OnAwake() override;
  void OnDestroyed() override;

 private:
  void OnMainCatalogueObtained(engine::Ref<engine::Object> sender, EventArgs args);
  void FetchRankAndExpData();
  static void HandleExpFormulaData(const PlayFabTitleManager::TitleData& titleData);

  engine::NonSerialized<engine::Ref<PlayefabDataController>> playefabDataController;
  engine::NonSerialized<std::shared_ptr<Tarnvale::DataManagement::MainCatalogue>> m_MainCatalogue;
  engine::NonSerialized<std::shared_ptr<Tarnvale::DataManagement::InventoryData>> m_InventoryData;
  engine::NonSerialized<std::shared_ptr<Tarnvale::DataManagement::PlayerVirtualCurrencies>> m_PlayerStatsData;
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> waitForCatalog;
  engine::NonSerialized<engine::Ref<PlayFabCatalogAndInventoryManager>> catalogClient;
};
