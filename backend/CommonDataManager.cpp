/*
 * A request looks its manager up with Find, hands any callback over by move, and without a manager
 * calls that callback itself with a failure before returning. A plain read that needs an instance
 * goes through Instance() instead, logs nothing and falls back to an empty or default value, so
 * its caller cannot tell "no manager" from "no data". The cloud functions differ only in name and
 * arguments and all pass through RunCloudScript. Events are relayed only between OnEnable and
 * OnDisable; listeners of this class hear nothing outside that span.
 */
#include "backend/CommonDataManager.h"

#include <utility>

#include "app/boot/BootManager.h"
#include "app/localization/ArabicExtensionMethods.h"
#include "backend/BackendQueueManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "backend/PlayFabAuthManager.h"
#include "engine/core/Log.h"
#include "services/backend/BackendSettings.h"

namespace {

// The manager a call goes to; a missing one is a wiring fault of the scene, logged.
template<class Manager>
Manager* Find() {
  // The null is returned after the log line, so callers still have to test the result.
  Manager* manager = Manager::Instance().TryGet();
  if (manager == nullptr) {
    // The name comes from the class, so it can be logged although no instance exists.
    engine::Log::Error("CommonDataManager: there is no " + std::string(Manager::StaticTypeName()));
  }
  return manager;
}

// Last resort of both branches of GetPhotonAppVersion. Without a settings object it is an empty
// text, so that method can return an empty version.
std::string SettingsAppVersion() {
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  return settings ? settings->RealtimeAppVersion : std::string();
}

}  // namespace

// The events are reached through the classes, so no manager has to exist yet when this runs. The
// last two subscriptions share one handler: listeners cannot tell a new account from an unusable
// name.
void CommonDataManager::OnEnable() {
  BackendQueueManager::OnCurruntQueueElement->Subscribe(this, &CommonDataManager::HandleCurruntQueueElement);
  PlayFabTitleManager::OnTitleNewsHere->Subscribe(this, &CommonDataManager::HandleTitleNewsHere);
  PlayFabAuthManager::OnNewUser->Subscribe(this, &CommonDataManager::HandleDisplayNameEmpty);
  PlayFabAccountInfoManager::OnDisplayNameEmpty->Subscribe(this, &CommonDataManager::HandleDisplayNameEmpty);
}

// Mirrors OnEnable pair by pair, same event and same handler. A subscription left out here would
// keep a class-wide event pointing at this object after it is disabled.
void CommonDataManager::OnDisable() {
  BackendQueueManager::OnCurruntQueueElement->Unsubscribe(this, &CommonDataManager::HandleCurruntQueueElement);
  PlayFabTitleManager::OnTitleNewsHere->Unsubscribe(this, &CommonDataManager::HandleTitleNewsHere);
  PlayFabAuthManager::OnNewUser->Unsubscribe(this, &CommonDataManager::HandleDisplayNameEmpty);
  PlayFabAccountInfoManager::OnDisplayNameEmpty->Unsubscribe(this, &CommonDataManager::HandleDisplayNameEmpty);
}

// Names of the owners' methods only: nothing secret.
void CommonDataManager::HandleCurruntQueueElement(std::string requist) { engine::Log::Info(requist); }

void CommonDataManager::HandleTitleNewsHere(const PlayFabTitleManager::TitleNews& news) {
  OnTitleNewsHere->Invoke(news);
}

void CommonDataManager::HandleDisplayNameEmpty() { OnDisplayNameEmpty->Invoke(); }

// ---- identity, tokens and versions

std::string CommonDataManager::CatalogVersion() const {
  // The fallback keeps the result usable as a catalog version before the catalog manager exists.
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  return catalog ? *catalog->CatalogVersion : std::string(PlayFabCatalogAndInventoryManager::kDefaultCatalogVersion);
}

// These three go through the class, not an instance, so they need no null check.
const std::string& CommonDataManager::GetPlayerPlayFadID() const { return PlayFabAuthManager::PlayFabId(); }
const std::string& CommonDataManager::GetPlayerSussionToken() const { return PlayFabAuthManager::SessionTicket(); }
const std::string& CommonDataManager::GetPhotonAuthToken() const { return PlayFabAuthManager::PhotonToken(); }

std::string CommonDataManager::GetPhotonAppID() {
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  return settings ? settings->RealtimeAppId : std::string();
}

std::string CommonDataManager::GetPhotonAppVersion() const {
  const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
  // IsInitialized is asked first because Instance() is dereferenced right after it; before boot
  // the code takes the branch below, as for a build that is not in development.
  if (BootManager::IsInitialized() && BootManager::Instance()->photonDevelopment) {
    // Two things can be absent: the manager, and the title data while it has not been downloaded.
    // Either one leads to the settings' version, and the running version's entry is not consulted
    // in development. With "7" under the development key and "5" in the entry, the answer here is
    // "7".
    if (title && *title->primaryTitleData) {
      const PlayFabTitleManager::TitleData& data = **title->primaryTitleData;
      if (auto it = data.find(kPhotonAppVersionDevelopmentKey); it != data.end()) return it->second;
    }
    return SettingsAppVersion();
  }
  // Without an entry for this build (or with an empty one), the development branch's fallback is the value at hand.
  const GameVirsionData* entry = title ? title->RunningVersionData() : nullptr;
  // The pointer is tested before the text: null means there is no entry or no title manager, and
  // both end at the settings' version.
  if (entry != nullptr && !entry->photon_version.empty()) return entry->photon_version;
  return SettingsAppVersion();
}

// ---- display name

std::string CommonDataManager::GetPlayerName() const {
  const engine::Ref<PlayFabAccountInfoManager> account = PlayFabAccountInfoManager::Instance();
  // The second test covers an account manager that is there but holds no name yet.
  if (!account || !*account->displayName) return {};
  // The text is shaped for display and can differ from the stored name, so it is not a source for
  // comparing or resubmitting the name.
  return ArabicExtensionMethods::TryFixArabic(**account->displayName);
}

// The move happens only in the first branch, so the callback is still intact in the other one.
// There it runs before this method returns, so a caller must have its own state ready before
// calling. An empty callback is allowed. The other requests with a callback follow the same
// pattern.
void CommonDataManager::SetPlayerName(const std::string& displayName, std::function<void(bool)> callback) {
  if (PlayFabAccountInfoManager* account = Find<PlayFabAccountInfoManager>()) {
    account->SetPlayerDisplayName(displayName, std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

// A missing account manager counts as an invalid name, so a caller that waits for a valid one
// keeps waiting.
bool CommonDataManager::IsPlayerNameValid() const {
  const engine::Ref<PlayFabAccountInfoManager> account = PlayFabAccountInfoManager::Instance();
  return account && account->IsPlayerNameValid();
}

// There is no callback here or in RevertPlayerName: with no manager the log line is the only sign
// that nothing was applied.
void CommonDataManager::ApplyPlayerName() {
  if (PlayFabAccountInfoManager* account = Find<PlayFabAccountInfoManager>()) account->ApplyDisplayNameChange();
}

void CommonDataManager::RevertPlayerName() {
  if (PlayFabAccountInfoManager* account = Find<PlayFabAccountInfoManager>()) {
    account->RevertBackToOriginalDisplayName();
  }
}

// ---- queue and sign-in

void CommonDataManager::StartQueueSequance() {
  if (BackendQueueManager* queue = Find<BackendQueueManager>()) queue->RequistQueue();
}

void CommonDataManager::AuthWithApple() {
  if (PlayFabAuthManager* auth = Find<PlayFabAuthManager>()) auth->SetupAuthWithApple();
}

void CommonDataManager::AuthWithFacebook() {
  if (PlayFabAuthManager* auth = Find<PlayFabAuthManager>()) auth->SetupAuthWithFacebook();
}

// ---- catalog, inventory and currencies

namespace {

// The answer of a read or a purchase, with the inventory the manager holds as it is reported.
PlayFabCatalogAndInventoryManager::Done WithInventory(CommonDataManager::InventoryDone callback) {
  // The returned function is never empty, even around an empty callback, so the test for one has
  // to be made inside it.
  return [callback = std::move(callback)](bool success) {
    if (!callback) return;
    // Looked up when the answer arrives and not when the request is made. That is what lets a
    // purchase report the inventory read after it, and it copes with a manager that has gone in
    // the meantime.
    const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
    // The list is a temporary copy, valid only during the call; a callback that needs it later
    // must copy it. On failure the held inventory is still passed: with 3 items held, a failed
    // read gives false and those 3 items, while a missing manager gives false and an empty list.
    // The flag decides, not the list.
    callback(success, catalog ? *catalog->playerInvintory : CommonDataManager::Inventory());
  };
}

}  // namespace

const std::map<std::string, std::vector<services::backend::CatalogItem>>& CommonDataManager::GetMainCatalogueData()
    const {
  // Static because the method returns a reference: an ordinary local map would be gone before the
  // caller read it. The other getters with a kNone do the same.
  static const std::map<std::string, std::vector<services::backend::CatalogItem>> kNone;
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  return catalog ? *catalog->catalogItemList : kNone;
}

void CommonDataManager::GetInventoryData(InventoryDone HandleCallbake) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->RefreshInventory(WithInventory(std::move(HandleCallbake)));
  } else if (HandleCallbake) {
    HandleCallbake(false, {});
  }
}

void CommonDataManager::RefreshInventoryData() {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    // Nobody waits for this read, so its outcome is not reported to the caller.
    catalog->RefreshInventory(nullptr);
  }
}

const services::backend::Dict<int>& CommonDataManager::GetPlayerVirtualCurrencies() const {
  static const services::backend::Dict<int> kNone;
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  return catalog ? *catalog->playerVirtualCurrencies : kNone;
}

void CommonDataManager::PurchaseItemForThePlayer(const std::string& itemId, int clintPrice, const std::string& curruncy,
                                                 const std::string& catalogVersion, InventoryDone OnRequistCallback) {
  // The arguments go on as given. The catalog version in particular is the caller's choice and is
  // not filled in from CatalogVersion().
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->PurchaseItemForThePlayer(itemId, clintPrice, curruncy, catalogVersion,
                                      WithInventory(std::move(OnRequistCallback)));
  } else if (OnRequistCallback) {
    OnRequistCallback(false, {});
  }
}

void CommonDataManager::UnlockContainerInstance(const std::string& itemInstanceID, const std::string& catalogVersion,
                                                PlayFabCatalogAndInventoryManager::UnlockDone callback) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->UnlockContainerInstance(itemInstanceID, catalogVersion, std::move(callback));
  } else if (callback) {
    callback(false, std::nullopt);
  }
}

void CommonDataManager::ConsumeItem(const std::string& itemInstanceID, int consumeCount,
                                    PlayFabCatalogAndInventoryManager::ConsumeDone OnRequistCallback) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->ConsumeItem(itemInstanceID, consumeCount, std::move(OnRequistCallback));
  } else if (OnRequistCallback) {
    OnRequistCallback(false, std::nullopt);
  }
}

const std::map<std::string, services::backend::GetLeaderboardAroundPlayerResult>&
CommonDataManager::GetLeaderboardData() const {
  static const std::map<std::string, services::backend::GetLeaderboardAroundPlayerResult> kNone;
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  return catalog ? *catalog->leaderboardItemsList : kNone;
}

// ---- per-player data

void CommonDataManager::UpdatePlayerTitleData(std::optional<services::backend::Dict<std::string>> data,
                                              std::optional<std::vector<std::string>> keysToRemove,
                                              std::function<void(bool)> callback) {
  // Both optionals are passed on as they are, so an absent one and an empty one stay distinct for
  // the manager.
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->UpdatePlayerTitleData(std::move(data), std::move(keysToRemove), std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void CommonDataManager::GetPlayerTitleData(std::vector<std::string> keys,
                                           PlayFabCatalogAndInventoryManager::UserDataDone callbackFunction) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->GetUpdatePlayerTitleData(std::move(keys), std::move(callbackFunction));
  } else if (callbackFunction) {
    // This callback has no success flag, so a missing manager looks like an answer without
    // records.
    callbackFunction({});
  }
}

void CommonDataManager::GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataDone callbackFunction) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->GetUserReadOnlyData({kExpDataKey}, std::move(callbackFunction));
  } else if (callbackFunction) {
    callbackFunction({});
  }
}

// The callback's shape picks the overload: one parameter takes the version above, two take this
// one.
void CommonDataManager::GetPlayerRankAndExpData(PlayFabCatalogAndInventoryManager::UserDataRead callbackFunction) {
  if (PlayFabCatalogAndInventoryManager* catalog = Find<PlayFabCatalogAndInventoryManager>()) {
    catalog->GetUserReadOnlyData({kExpDataKey}, std::move(callbackFunction));
  } else if (callbackFunction) {
    callbackFunction(false, {});
  }
}

// ---- statistics and leaderboard

void CommonDataManager::UpdatingPlayerStatstics(const std::string& statisticName, int amout,
                                                PlayFabPlayerStatistics::UpdateDone callback) {
  if (PlayFabPlayerStatistics* statistics = Find<PlayFabPlayerStatistics>()) {
    statistics->UpdatePlayerStatistics(statisticName, amout, 0, std::move(callback));
  } else if (callback) {
    callback(std::nullopt);
  }
}

// Sends a request, unlike the overload without arguments, which only returns a held map.
void CommonDataManager::GetLeaderboardData(const std::string& leaderboardName, int LeaderboardV,
                                           PlayFabPlayerStatistics::LeaderboardDone callback) {
  if (PlayFabPlayerStatistics* statistics = Find<PlayFabPlayerStatistics>()) {
    statistics->GetLeaderboard(leaderboardName, LeaderboardV, std::move(callback));
  } else if (callback) {
    callback(std::nullopt);
  }
}

// ---- cloud functions

void CommonDataManager::RunCloudScript(const std::string& functionName, FunctionParameters parameters,
                                       CloudScriptDone callback) {
  // The parameters always arrive as a present value, never as an absent optional. A missing
  // manager answers none, just as a failed call does. A callback therefore checks first that there
  // is an answer, then the error inside it.
  if (CloudFunctionsManager* cloud = Find<CloudFunctionsManager>()) {
    cloud->ExecureCLoudScript(functionName, std::move(parameters), std::move(callback));
  } else if (callback) {
    callback(std::nullopt);
  }
}

// Function names are sent as written, and the server finds its function by that exact text. The
// spelling in each of these calls is part of the contract with the server.
void CommonDataManager::ProcessMatchResults(FunctionParameters functionParameters, CloudScriptDone callback) {
  RunCloudScript("ProcessMatchResults", std::move(functionParameters), std::move(callback));
}

void CommonDataManager::HandlePlayerWon(CloudScriptDone callback) {
  RunCloudScript("PlayerWonTheGame", FunctionParameters::object(), std::move(callback));
}

void CommonDataManager::GrantItemToPlayer(const std::string& grantedItemId, CloudScriptDone callback) {
  FunctionParameters parameters = FunctionParameters::object();
  parameters["grantedItemId"] = grantedItemId;
  RunCloudScript("GrantItemsToUser", std::move(parameters), std::move(callback));
}

void CommonDataManager::GrantFreeLootBoxPlayer(CloudScriptDone callback) {
  RunCloudScript("GrantFreeLootBox", FunctionParameters::object(), std::move(callback));
}

void CommonDataManager::FusingWepone(const std::string& firstItemId, const std::string& secondItemId,
                                     const std::string& grantedItemId, const std::string& curruncyType, int cost,
                                     CloudScriptDone callback) {
  // Four of the arguments are texts, so a swapped pair still compiles; the keys tie each one to
  // its meaning. FusingWepone("a", "b", "c", "GM", 5, done) sends firstItemId "a", secondItemId
  // "b", curruncyType "GM", grantedItemId "c" and cost 5.
  FunctionParameters parameters = FunctionParameters::object();
  parameters["firstItemId"] = firstItemId;
  parameters["secondItemId"] = secondItemId;
  parameters["curruncyType"] = curruncyType;
  parameters["grantedItemId"] = grantedItemId;
  parameters["cost"] = cost;
  RunCloudScript("FuseWapone", std::move(parameters), std::move(callback));
}

void CommonDataManager::SendWonMatchResults() {
  FunctionParameters parameters = FunctionParameters::object();
  parameters["wonGame"] = true;
  parameters["kills"] = 2;
  // The lambda captures nothing, so it can run after this object is gone. It logs "null" only for
  // a failed call; a function's own error is part of the encoded answer.
  RunCloudScript("ProcessMatchResults", std::move(parameters), [](const CloudFunctionsManager::Answer& answer) {
    engine::Log::Info(answer ? services::backend::json::Encode(*answer) : std::string("null"));
  });
}
