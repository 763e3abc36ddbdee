#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/seams/IQueueable.h"
#include "backend/PlayFabTitleManager.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// The backend client of the catalog, the inventory and currencies, purchases, container unlocks, item use and
// per-player data. The catalog and the inventory load through the queue after each sign-in; everything else is sent
// at once. It keeps the raw answers; the economy caches are built from them elsewhere.
class PlayFabCatalogAndInventoryManager : public MonoSingleton<PlayFabCatalogAndInventoryManager>, public IQueueable {
  ENGINE_TYPE(PlayFabCatalogAndInventoryManager, "PlayFabCatalogAndInventoryManager",
              MonoSingleton<PlayFabCatalogAndInventoryManager>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;
  using UserData = services::backend::Dict<services::backend::UserDataRecord>;
  using Done = std::function<void(bool)>;
  using UnlockDone = std::function<void(bool, const std::optional<services::backend::UnlockContainerItemResult>&)>;
  using ConsumeDone = std::function<void(bool, const std::optional<services::backend::ConsumeItemResult>&)>;
  using UserDataDone = std::function<void(const UserData&)>;
  // The same read with its outcome, for a caller that must not take an error for an empty answer.
  using UserDataRead = std::function<void(bool, const UserData&)>;

  static constexpr int kPriority = 100;
  static constexpr const char* kDefaultCatalogVersion = "main_balance_v1.0";
  static constexpr const char* kBalanceVersionKey = "balance_version";
  static constexpr const char* kBalanceDevKey = "balance_dev";
  // The currency of the catalog-item purchase.
  static constexpr const char* kCatalogItemCurrency = "CH";

  PlayFabCatalogAndInventoryManager() = default;
  PlayFabCatalogAndInventoryManager(const PlayFabCatalogAndInventoryManager&) = default;

  // The catalog of the loads, of the menus' purchases and of every cloud function.
  engine::NonSerialized<std::string> CatalogVersion{kDefaultCatalogVersion};
  // The title-data key the version was looked up under; empty until title data arrives.
  engine::NonSerialized<std::string> balanceKey;
  // Catalog version to its items. A version appears only with items.
  engine::NonSerialized<std::map<std::string, std::vector<services::backend::CatalogItem>>> catalogItemList;
  engine::NonSerialized<std::vector<services::backend::ItemInstance>> playerInvintory;
  engine::NonSerialized<services::backend::Dict<int>> playerVirtualCurrencies;
  // Nothing fills it.
  engine::NonSerialized<std::map<std::string, services::backend::GetLeaderboardAroundPlayerResult>>
      leaderboardItemsList;

  // The queued loads.
  void RefreshCharacterWeaponsCatalog();
  void RefreshInventory();
  // An inventory read sent at once; `OnRequistCallback` hears this read's own outcome.
  void RefreshInventory(Done OnRequistCallback);

  // A virtual-currency purchase. Its callback is called once: false when the backend refuses it, true after the
  // inventory has been read again, so that the caller finds the bought item in `playerInvintory`.
  void PurchaseItemForThePlayer(const std::string& itemId, int clintPrice, const std::string& curruncy,
                                const std::string& catalogVersion, Done OnRequistCallback);
  void PurchaseItemForThePlayer(const std::string& itemId, int clintPrice, const std::string& curruncy,
                                const std::string& catalogVersion);
  // Buys the item for its price in "CH".
  void PurchaseItemForThePlayer(const services::backend::CatalogItem& catalogItem);

  void UnlockContainerInstance(const std::string& itemInstanceId, const std::string& catalogVersion,
                               UnlockDone callback);
  // Either part may be absent.
  void UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                             std::optional<std::vector<std::string>> keysToRemove, Done callback);
  // A failed read hands over an empty map.
  void GetUpdatePlayerTitleData(std::vector<std::string> Keys, UserDataDone data);
  void GetUserReadOnlyData(std::vector<std::string> Keys, UserDataDone data);
  void GetUserReadOnlyData(std::vector<std::string> Keys, UserDataRead data);
  void ConsumeItem(const std::string& instandId, int consumeCount, ConsumeDone callback);

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleAuthSuccess(services::backend::LoginResult result);
  void HandleAuthFaild(services::backend::BackendError error);
  void HandleTitleDataDownloaded(const PlayFabTitleManager::TitleData& data);
  void ReadInventory(Done done);
  void Purchase(services::backend::PurchaseItemRequest request, Done done);
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;
};
