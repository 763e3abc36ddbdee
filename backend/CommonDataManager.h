#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/CloudFunctionsManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// The one entry to the backend for the rest of the game. It holds no state of its own: it forwards to the backend
// managers, builds the cloud functions' arguments, reads the build's settings and relays three of the managers'
// events. A call whose manager is missing is logged and answered as a failure at once.
class CommonDataManager : public MonoSingleton<CommonDataManager> {
  ENGINE_TYPE(CommonDataManager, "CommonDataManager", MonoSingleton<CommonDataManager>)

 public:
  using Inventory = std::vector<services::backend::ItemInstance>;
  using InventoryDone = std::function<void(bool, const Inventory&)>;
  using CloudScriptDone = CloudFunctionsManager::CloudScriptDone;
  using FunctionParameters = CloudFunctionsManager::FunctionParameters;

  static constexpr const char* kExpDataKey = "ExpData";
  static constexpr const char* kPhotonAppVersionDevelopmentKey = "photon_appversion_development";

  CommonDataManager() = default;
  CommonDataManager(const CommonDataManager&) = default;

  inline static engine::PerContext<engine::Event<const PlayFabTitleManager::TitleNews&>> OnTitleNewsHere{
      engine::Event<const PlayFabTitleManager::TitleNews&>(engine::startsWithEmptyHandler)};
  // A new account, or an account whose name is missing, of the wrong length or a placeholder; a new account can
  // raise it twice.
  inline static engine::PerContext<engine::Event<>> OnDisplayNameEmpty{engine::Event<>(engine::startsWithEmptyHandler)};

  // ---- identity, tokens and versions

  std::string CatalogVersion() const;
  // Empty before the first sign-in. Secrets: never log them.
  const std::string& GetPlayerPlayFadID() const;
  const std::string& GetPlayerSussionToken() const;
  // Empty until the token request has answered.
  const std::string& GetPhotonAuthToken() const;
  // The realtime service's application id, from the build's settings; empty when there are none.
  static std::string GetPhotonAppID();
  // In development the title data's "photon_appversion_development", else the running version's entry; the
  // settings' version when neither is there.
  std::string GetPhotonAppVersion() const;

  // ---- display name

  // The applied name, shaped for right-to-left display where it holds Arabic; empty before the account is read.
  std::string GetPlayerName() const;
  void SetPlayerName(const std::string& displayName, std::function<void(bool)> callback);
  bool IsPlayerNameValid() const;
  void ApplyPlayerName();
  void RevertPlayerName();

  // ---- queue and sign-in

  void StartQueueSequance();
  void AuthWithApple();
  void AuthWithFacebook();

  // ---- catalog, inventory and currencies

  // Catalog version to its items.
  const std::map<std::string, std::vector<services::backend::CatalogItem>>& GetMainCatalogueData() const;
  // Reads the inventory; the callback gets the outcome and the inventory held when it is reported.
  void GetInventoryData(InventoryDone HandleCallbake);
  void RefreshInventoryData();
  const services::backend::Dict<int>& GetPlayerVirtualCurrencies() const;
  // The callback gets the outcome and the inventory held when it is reported, which after a success is the one read
  // after the purchase.
  void PurchaseItemForThePlayer(const std::string& itemId, int clintPrice, const std::string& curruncy,
                                const std::string& catalogVersion, InventoryDone OnRequistCallback);
  void UnlockContainerInstance(const std::string& itemInstanceID, const std::string& catalogVersion,
                               PlayFabCatalogAndInventoryManager::UnlockDone callback);
  void ConsumeItem(const std::string& itemInstanceID, int consumeCount,
                   PlayFabCatalogAndInventoryManager::ConsumeDone OnRequistCallback);
  // Stays empty: nothing fills it.
  const std::map<std::string, services::backend::GetLeaderboardAroundPlayerResult>& GetLeaderboardData() const;

  // ---- per-player data

  void UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                             std::optional<std::vector<std::string>> keysToRemove, std::function<void(bool)> callback);
  void GetPlayerTitleData(std::vector<std::string> keys,
                          PlayFabCatalogAndInventoryManager::UserDataDone callbackFunction);
  // The read-only "ExpData", which only the cloud functions write.
  void GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataDone callbackFunction);
  // The same with the read's outcome: an error is not a missing record.
  void GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataRead callbackFunction);

  // ---- statistics and leaderboard

  void UpdatingPlayerStatstics(const std::string& statisticName, int amout,
                               PlayFabPlayerStatistics::UpdateDone callback);
  void GetLeaderboardData(const std::string& leaderboardName, int LeaderboardV,
                          PlayFabPlayerStatistics::LeaderboardDone callback);

  // ---- cloud functions

  // "wonGame" and "kills" as the caller built them.
  void ProcessMatchResults(FunctionParameters functionParameters, CloudScriptDone callback);
  void HandlePlayerWon(CloudScriptDone callback);
  void GrantItemToPlayer(const std::string& grantedItemId, CloudScriptDone callback);
  void GrantFreeLootBoxPlayer(CloudScriptDone callback);
  void FusingWepone(const std::string& firstItemId, const std::string& secondItemId, const std::string& grantedItemId,
                    const std::string& curruncyType, int cost, CloudScriptDone callback);
  // Posts a fixed win with 2 kills; the game never calls it.
  void SendWonMatchResults();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleCurruntQueueElement(std::string requist);
  void HandleTitleNewsHere(const PlayFabTitleManager::TitleNews& news);
  void HandleDisplayNameEmpty();
  void RunCloudScript(const std::string& functionName, FunctionParameters parameters, CloudScriptDone callback);
};
