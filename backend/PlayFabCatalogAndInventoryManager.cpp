/*
 * Sends the catalog, inventory, purchase and player-data requests and passes each answer to a
 * field or a callback. Title data chooses CatalogVersion, and a successful sign-in queues the
 * catalog and inventory loads, which report their end to the queue through RaiseRequesEnd. The
 * other calls go out directly and answer through their callback, which may be empty. Purchases
 * join the two paths: after buying, they go through the same ReadInventory as the queued load, so
 * they raise that end too.
 */
#include "backend/PlayFabCatalogAndInventoryManager.h"

#include <utility>

#include "app/boot/BootManager.h"
#include "backend/PlayFabAuthManager.h"
#include "backend/QueueRequest.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"

using services::backend::BackendClient;
using services::backend::BackendError;
namespace json = services::backend::json;

void PlayFabCatalogAndInventoryManager::OnEnable() {
  PlayFabAuthManager::OnAuthSuccess->Subscribe(this, &PlayFabCatalogAndInventoryManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Subscribe(this, &PlayFabCatalogAndInventoryManager::HandleAuthFaild);
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe(this,
                                                        &PlayFabCatalogAndInventoryManager::HandleTitleDataDownloaded);
}

void PlayFabCatalogAndInventoryManager::OnDisable() {
  PlayFabAuthManager::OnAuthSuccess->Unsubscribe(this, &PlayFabCatalogAndInventoryManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Unsubscribe(this, &PlayFabCatalogAndInventoryManager::HandleAuthFaild);
  PlayFabTitleManager::OnTitleDataDownloaded->Unsubscribe(
      this, &PlayFabCatalogAndInventoryManager::HandleTitleDataDownloaded);
}

// Runs on every successful sign-in, so a silent one followed by a successful platform one queues
// both loads twice.
void PlayFabCatalogAndInventoryManager::HandleAuthSuccess(services::backend::LoginResult) {
  QueueRequest(this, &PlayFabCatalogAndInventoryManager::RefreshCharacterWeaponsCatalog,
               "RefreshCharacterWeaponsCatalog", kPriority, true);
  // RefreshInventory is overloaded, so its address alone would be ambiguous; the typed pointer
  // picks the version without a callback.
  void (PlayFabCatalogAndInventoryManager::*refresh)() = &PlayFabCatalogAndInventoryManager::RefreshInventory;
  QueueRequest(this, refresh, "RefreshInventory", kPriority, true);
}

// A failed sign-in clears nothing: the catalog and inventory stay as last read.
void PlayFabCatalogAndInventoryManager::HandleAuthFaild(BackendError) {}

// In play the running version's entry wins over the plain "balance_version", which must be there for either to
// apply; in development "balance_dev" is taken as it is.
void PlayFabCatalogAndInventoryManager::HandleTitleDataDownloaded(const PlayFabTitleManager::TitleData& data) {
  // Without a boot manager the game counts as in play. IsInitialized is asked first so that
  // Instance is only used once there is one.
  const bool development = BootManager::IsInitialized() && BootManager::Instance()->cataclogDevelopment;
  balanceKey = development ? kBalanceDevKey : kBalanceVersionKey;
  auto value = data.find(*balanceKey);
  // CatalogVersion keeps its earlier value, at first kDefaultCatalogVersion, although balanceKey
  // already names the key that was looked up.
  if (value == data.end()) return;
  if (!development) {
    const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
    // With "balance_version" at "v1" and a running entry at "v2", the result is "v2"; without a
    // title manager or an entry it falls through to "v1".
    if (const GameVirsionData* entry = title ? title->RunningVersionData() : nullptr) {
      CatalogVersion = entry->balance_version;
      return;
    }
  }
  CatalogVersion = value->second;
}

void PlayFabCatalogAndInventoryManager::RefreshCharacterWeaponsCatalog() {
  const engine::Ref<PlayFabCatalogAndInventoryManager> self(this);
  services::backend::GetCatalogItemsRequest request;
  request.CatalogVersion = *CatalogVersion;
  // The asked version is captured by value because title data may change CatalogVersion while the
  // request is under way.
  BackendClient::GetCatalogItems(
      request,
      [self, asked = *CatalogVersion](const services::backend::GetCatalogItemsResult& result) {
        PlayFabCatalogAndInventoryManager* m = self.TryGet();
        if (m == nullptr) return;
        // Stored before the end is raised: the economy data builds its caches on that end. An answer without
        // items leaves no entry, so that nobody builds from an empty catalog.
        if (result.Catalog.empty()) {
          // This also drops a list stored earlier under the same version.
          m->catalogItemList->erase(asked);
        } else {
          // The items' own version is the key, and the asked one only fills in when the first item
          // names none. Asked for "v1" and answered with "v2" items, the list goes under "v2" and
          // any "v1" entry stays.
          const std::string& version = result.Catalog.front().CatalogVersion;
          (*m->catalogItemList)[version.empty() ? asked : version] = result.Catalog;
        }
        engine::Log::Info(json::Encode(result));
        m->RaiseRequesEnd();
      },
      [self](const BackendError& error) {
        PlayFabCatalogAndInventoryManager* m = self.TryGet();
        if (m == nullptr) return;
        engine::Log::Info(error.GenerateErrorReport());
        // A failure has to end the request as well, or the queue would go on waiting for it. The
        // stored catalog is left alone.
        m->RaiseRequesEnd();
      });
}

void PlayFabCatalogAndInventoryManager::RefreshInventory() { ReadInventory(nullptr); }

void PlayFabCatalogAndInventoryManager::RefreshInventory(Done OnRequistCallback) {
  ReadInventory(std::move(OnRequistCallback));
}

// Every read ends a request for the queue, whoever asked for it.
void PlayFabCatalogAndInventoryManager::ReadInventory(Done done) {
  // The answer may arrive after the manager is destroyed, so the handlers go through this
  // reference and not through a raw pointer.
  const engine::Ref<PlayFabCatalogAndInventoryManager> self(this);
  BackendClient::GetUserInventory(
      {},
      [self, done](const services::backend::GetUserInventoryResult& result) {
        if (PlayFabCatalogAndInventoryManager* m = self.TryGet()) {
          // Both fields are replaced as a whole, not merged, so items and currencies missing from
          // the answer disappear here too.
          m->playerInvintory = result.Inventory;
          m->playerVirtualCurrencies = result.VirtualCurrency;
          engine::Log::Info(json::Encode(result));
          // The end is raised before the caller's callback, so listeners of requesEnd react first;
          // both see the new inventory.
          m->RaiseRequesEnd();
        }
        // Outside the check on purpose: the caller gets its answer even when the manager is gone.
        if (done) done(true);
      },
      [self, done](const BackendError& error) {
        if (PlayFabCatalogAndInventoryManager* m = self.TryGet()) {
          engine::Log::Info(error.GenerateErrorReport());
          m->RaiseRequesEnd();
        }
        // The older inventory and currencies are still in place when the caller hears false.
        if (done) done(false);
      });
}

void PlayFabCatalogAndInventoryManager::PurchaseItemForThePlayer(const std::string& itemId, int clintPrice,
                                                                 const std::string& curruncy,
                                                                 const std::string& catalogVersion,
                                                                 Done OnRequistCallback) {
  services::backend::PurchaseItemRequest request;
  request.ItemId = itemId;
  request.Price = clintPrice;
  request.VirtualCurrency = curruncy;
  request.CatalogVersion = catalogVersion;
  Purchase(std::move(request), std::move(OnRequistCallback));
}

void PlayFabCatalogAndInventoryManager::PurchaseItemForThePlayer(const std::string& itemId, int clintPrice,
                                                                 const std::string& curruncy,
                                                                 const std::string& catalogVersion) {
  PurchaseItemForThePlayer(itemId, clintPrice, curruncy, catalogVersion, nullptr);
}

void PlayFabCatalogAndInventoryManager::PurchaseItemForThePlayer(const services::backend::CatalogItem& catalogItem) {
  auto price = catalogItem.VirtualCurrencyPrices.find(kCatalogItemCurrency);
  services::backend::PurchaseItemRequest request;
  request.ItemId = catalogItem.ItemId;
  // A price of 150 in "CH" is sent as 150; an item without a "CH" price is sent with 0.
  request.Price = price == catalogItem.VirtualCurrencyPrices.end() ? 0 : static_cast<int>(price->second);
  request.VirtualCurrency = kCatalogItemCurrency;
  // The version comes from the item itself, so an item from an older list is bought from its own
  // catalog even after CatalogVersion has moved on.
  request.CatalogVersion = catalogItem.CatalogVersion;
  Purchase(std::move(request), nullptr);
}

// Each purchase owns its callback: another purchase or read in flight never reports for it.
void PlayFabCatalogAndInventoryManager::Purchase(services::backend::PurchaseItemRequest request, Done done) {
  const engine::Ref<PlayFabCatalogAndInventoryManager> self(this);
  BackendClient::PurchaseItem(
      request,
      [self, done](const services::backend::PurchaseItemResult&) {
        PlayFabCatalogAndInventoryManager* m = self.TryGet();
        if (m == nullptr) {
          // With no manager left there is no inventory to refresh, but the purchase did go
          // through, so the caller still hears true.
          if (done) done(true);
          return;
        }
        // The item is bought whatever the read answers; a failed read leaves the older inventory in place.
        m->ReadInventory([done](bool) {
          if (done) done(true);
        });
      },
      [done](const BackendError& error) {
        // Nothing was bought, so the inventory is not read again and no request end is raised.
        if (done) done(false);
        engine::Log::Error(error.ErrorMessage);
      });
}

// The inventory is not read again here. A caller that needs the container's contents in
// playerInvintory has to call RefreshInventory afterwards; the callback only gets the backend's
// result.
void PlayFabCatalogAndInventoryManager::UnlockContainerInstance(const std::string& itemInstanceId,
                                                                const std::string& catalogVersion,
                                                                UnlockDone callback) {
  services::backend::UnlockContainerInstanceRequest request;
  request.ContainerItemInstanceId = itemInstanceId;
  request.CatalogVersion = catalogVersion;
  BackendClient::UnlockContainerInstance(
      request,
      [callback](const services::backend::UnlockContainerItemResult& result) {
        if (callback) callback(true, result);
      },
      [callback](const BackendError& error) {
        if (callback) callback(false, std::nullopt);
        engine::Log::Error(error.ErrorMessage);
      });
}

// An absent part is passed on as absent, not as an empty map or list. Nothing is kept locally, so
// a later read has to ask the backend again.
void PlayFabCatalogAndInventoryManager::UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                                                              std::optional<std::vector<std::string>> keysToRemove,
                                                              Done callback) {
  services::backend::UpdateUserDataRequest request;
  request.Data = std::move(data);
  request.KeysToRemove = std::move(keysToRemove);
  BackendClient::UpdateUserData(
      request,
      [callback](const services::backend::UpdateUserDataResult&) {
        if (callback) callback(true);
      },
      [callback](const BackendError&) {
        if (callback) callback(false);
      });
}

namespace {

// Both reads of per-player data answer alike: the records, or an empty map with false.
void ReadUserData(bool readOnly, std::vector<std::string> keys, PlayFabCatalogAndInventoryManager::UserDataRead done) {
  services::backend::GetUserDataRequest request;
  request.Keys = std::move(keys);
  // Both handlers are built once and shared by the two calls below, so the writable and the
  // read-only data cannot come to report differently.
  auto onSuccess = [done](const services::backend::GetUserDataResult& result) {
    if (done) done(true, result.Data);
  };
  auto onError = [done](const BackendError& error) {
    // Logged here because a caller behind WithoutOutcome gets only an empty map and could not tell
    // that the read failed.
    engine::Log::Error(error.ErrorMessage);
    // The empty map is a temporary that lives only for this call, so a callback that wants to keep
    // the data must copy it.
    if (done) done(false, {});
  };
  if (readOnly) {
    BackendClient::GetUserReadOnlyData(request, onSuccess, onError);
  } else {
    BackendClient::GetUserData(request, onSuccess, onError);
  }
}

}  // namespace

namespace {

using Manager = PlayFabCatalogAndInventoryManager;

// Turns a callback without an outcome into one that ignores it.
Manager::UserDataRead WithoutOutcome(Manager::UserDataDone done) {
  // An empty callback has to stay empty. Wrapped in the lambda it would pass the "if (done)" test
  // in ReadUserData and then throw std::bad_function_call when called.
  if (!done) return nullptr;
  return [done = std::move(done)](bool, const Manager::UserData& data) { done(data); };
}

}  // namespace

// Only reads, despite the name: it fetches the records that UpdatePlayerTitleData writes.
void PlayFabCatalogAndInventoryManager::GetUpdatePlayerTitleData(std::vector<std::string> Keys, UserDataDone data) {
  ReadUserData(false, std::move(Keys), WithoutOutcome(std::move(data)));
}

void PlayFabCatalogAndInventoryManager::GetUserReadOnlyData(std::vector<std::string> Keys, UserDataDone data) {
  ReadUserData(true, std::move(Keys), WithoutOutcome(std::move(data)));
}

// The overloads are told apart by the number of parameters the callback takes, so a bare nullptr
// fits both and does not compile; pass a typed empty function instead.
void PlayFabCatalogAndInventoryManager::GetUserReadOnlyData(std::vector<std::string> Keys, UserDataRead data) {
  ReadUserData(true, std::move(Keys), std::move(data));
}

// playerInvintory is not adjusted, so it shows the old count until the next inventory read.
void PlayFabCatalogAndInventoryManager::ConsumeItem(const std::string& instandId, int consumeCount,
                                                    ConsumeDone callback) {
  services::backend::ConsumeItemRequest request;
  request.ItemInstanceId = instandId;
  request.ConsumeCount = consumeCount;
  BackendClient::ConsumeItem(
      request,
      [callback](const services::backend::ConsumeItemResult& result) {
        // The callback runs before the log line, here and in the error handler.
        if (callback) callback(true, result);
        engine::Log::Info(json::Encode(result));
      },
      [callback](const BackendError& error) {
        if (callback) callback(false, std::nullopt);
        engine::Log::Info(error.GenerateErrorReport());
      });
}

void PlayFabCatalogAndInventoryManager::RaiseRequesEnd() {
  m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{});
}
