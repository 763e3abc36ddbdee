/*
 * Keeps the catalogue, inventory and currency caches and passes the other economy calls on to the
 * data controller on the same game object. On waking it waits for the catalog client, listens for
 * the end of its requests, and on the first one that leaves a filled catalog builds the catalogue
 * and asks for the inventory. Each cache setter stores its value and announces it through
 * Database, and the inventory setter goes on to the currencies. Grants and unlocks lead back to
 * GetInventoryData, which also refreshes the experience.
 */
#include "backend/GameDataManager.h"

#include <charconv>
#include <utility>

#include "app/save/JsonFields.h"
#include "app/shared/GameSharedData.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "toolkit/routines/SequenceBuilder.h"

using Tarnvale::DataManagement::Database;

namespace {

// An entry that is not a whole number keeps the default.
void ReadInteger(const PlayFabTitleManager::TitleData& data, const char* key, std::int32_t& out) {
  // A missing key, an empty text, trailing characters or an overflow all leave `out` untouched:
  // "15" is taken, while "15 " and "15xp" are not, because parsing ends before the end of the
  // text.
  auto it = data.find(key);
  if (it == data.end()) return;
  const std::string& text = it->second;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) out = value;
}

}  // namespace

void GameDataManager::OnAwake() {
  // A controller already on the object is reused. The other methods dereference this reference
  // without a check, so it has to be set here, before anything else can call them.
  playefabDataController = gameObject().GetComponent<PlayefabDataController>();
  if (!*playefabDataController) playefabDataController = gameObject().AddComponent<PlayefabDataController>();
  // Listening must begin before the catalog arrives, whichever of the two objects wakes first.
  const engine::Ref<GameDataManager> self(this);
  waitForCatalog = HalvernTools::SequenceBuilder::Sequence()
                       ->WaitUntil([] { return PlayFabCatalogAndInventoryManager::IsInitialized(); })
                       ->Append([self] {
                         // The wait can finish after this object has gone, so the manager is
                         // looked up again through the reference instead of capturing a bare
                         // `this`.
                         GameDataManager* manager = self.TryGet();
                         if (manager == nullptr) return;
                         manager->catalogClient = PlayFabCatalogAndInventoryManager::Instance();
                         (*manager->catalogClient)->requesEnd().Subscribe(manager,
                                                                          &GameDataManager::OnMainCatalogueObtained);
                       })
                       ->Run();
}

// The server clock starts with the first frame rather than as the scene is built, so building reaches no network.
void GameDataManager::Start() { GlobalTimeManager::Initialize(); }

void GameDataManager::OnDestroyed() {
  // The wait is stopped first, so that it cannot subscribe a manager that is being destroyed.
  // Destruction may also come before the client was ever found, in which case there is nothing to
  // unsubscribe.
  if (*waitForCatalog) (*waitForCatalog)->Destroy();
  if (PlayFabCatalogAndInventoryManager* client = catalogClient->TryGet()) {
    client->requesEnd().Unsubscribe(this, &GameDataManager::OnMainCatalogueObtained);
  }
}

void GameDataManager::OnMainCatalogueObtained(engine::Ref<engine::Object> sender, EventArgs) {
  PlayFabCatalogAndInventoryManager* client = catalogClient->TryGet();
  // An end raised by another sender, or one that leaves the catalog empty, is ignored and the
  // subscription stays, so a failed first download still leaves room for a later good one.
  if (client == nullptr || sender.TryGetObject() != client || client->catalogItemList->empty()) return;
  // One filled catalog is enough. Without this, each later request end from the client would build
  // the catalogue and ask for the inventory again.
  client->requesEnd().Unsubscribe(this, &GameDataManager::OnMainCatalogueObtained);
  // The catalogue is stored and announced before the inventory is requested, so it is already
  // there when the inventory is read.
  GetMainCatalogueData();
  GetInventoryData();
}

std::string GameDataManager::CatalogVersion() const { return (*playefabDataController)->CatalogVersion(); }
std::string GameDataManager::GetPlayerName() const { return (*playefabDataController)->GetPlayerName(); }
std::string GameDataManager::GetPlayerID() const { return (*playefabDataController)->GetPlayerID(); }

void GameDataManager::MainCatalogue(std::shared_ptr<Tarnvale::DataManagement::MainCatalogue> value) {
  // Stored before it is announced, so that a listener calling the getter sees the new cache. The
  // value must not be null, since the announcement dereferences it; the same holds for the two
  // setters below.
  m_MainCatalogue = std::move(value);
  Database::RaiseOnGlobalResultFetched(*m_MainCatalogue, true);
}

void GameDataManager::InventoryData(std::shared_ptr<Tarnvale::DataManagement::InventoryData> value) {
  m_InventoryData = std::move(value);
  Database::RaiseOnGlobalResultFetched(*m_InventoryData, true);
  // Comes last, so listeners hear of the new inventory before the currencies that go with it.
  GetPlayerVirtualCurrencies();
}

void GameDataManager::PlayerVirtualCurrenciesData(
    std::shared_ptr<Tarnvale::DataManagement::PlayerVirtualCurrencies> value) {
  m_PlayerStatsData = std::move(value);
  Database::RaiseOnGlobalResultFetched(*m_PlayerStatsData, true);
}

void GameDataManager::GetMainCatalogueData() { MainCatalogue((*playefabDataController)->GetMainCatalogueData()); }

void GameDataManager::GetInventoryData() {
  // Nothing here waits for the experience answer: the inventory request follows at once, and the
  // two results may arrive in either order.
  FetchRankAndExpData();
  (*playefabDataController)->GetInventoryData();
}

void GameDataManager::GetPlayerVirtualCurrencies() {
  PlayerVirtualCurrenciesData((*playefabDataController)->GetPlayerVirtualCurrencies());
}

void GameDataManager::FetchRankAndExpData() {
  (*playefabDataController)->GetPlayerRankAndExpData([](bool success, const auto& data) {
    // An error is no news about the experience: keep it, so that no rank 0 passes for a level change.
    if (!success) return;
    auto entry = data.find(CommonDataManager::kExpDataKey);
    // A player without the entry is read as an empty object. That passes the check below, so the
    // experience is still set and announced for them instead of being treated as an error.
    const std::string text = entry == data.end() ? std::string("{}") : entry->second.Value;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the warning with the old experience kept.
    const JsonFields::Json json = JsonFields::Json::parse(text, nullptr, false);
    if (!json.is_object()) {
      engine::Log::Warning("ExpData is not a JSON object");
      return;
    }
    ExpData exp;
    exp.FromJson(json);
    PlayerRankAndExp::SetRankAndExp(exp);
  });
  // The formula is read once. If the title data has not arrived yet, nothing is stored, and the
  // next inventory read tries again.
  if (*GameSharedData::MatchExpFormulaData) return;
  const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
  if (title && *title->primaryTitleData) HandleExpFormulaData(**title->primaryTitleData);
}

void GameDataManager::HandleExpFormulaData(const PlayFabTitleManager::TitleData& titleData) {
  // Starts from the struct's defaults and is stored as a whole, so a missing or unreadable key
  // affects only its own field.
  MatchExpFormulaData formula;
  ReadInteger(titleData, "exp_win", formula.MatchWinExp);
  ReadInteger(titleData, "exp_lose", formula.MatchLoseExp);
  ReadInteger(titleData, "exp_kill", formula.KillsExp);
  *GameSharedData::MatchExpFormulaData = formula;
}

void GameDataManager::PurchaseItemForThePlayer(const std::string& itemID, int clientPrice, const std::string& currency,
                                               const std::string& catalogVersion, InventoryDone callback) {
  (*playefabDataController)->PurchaseItemForThePlayer(itemID, clientPrice, currency, catalogVersion,
                                                      std::move(callback));
}

void GameDataManager::PurchaseItemForThePlayer(const std::string& itemID, InventoryDone callback) {
  // The record's prices are sorted by code; the catalog item keeps the authored order, whose first the store shows.
  const std::string version = CatalogVersion();
  const auto& catalogs = (*playefabDataController)->catalogItems;
  // Points into the controller's own list, so it may be used only while that list stays unchanged.
  // It remains null when the current version has no catalog.
  const services::backend::CatalogItem* found = nullptr;
  if (auto it = catalogs->find(version); it != catalogs->end()) {
    for (const services::backend::CatalogItem& item : it->second) {
      // The loop does not stop at a match, so if an id occurs twice the later item is used.
      if (item.ItemId == itemID) found = &item;
    }
  }
  // The item must be in the built catalogue as well as in the raw list, and must carry a price;
  // this also covers a purchase attempted before the catalogue has been built.
  const bool known = *m_MainCatalogue && (*m_MainCatalogue)->FindItem(itemID) != nullptr;
  if (!known || found == nullptr || found->VirtualCurrencyPrices.empty()) {
    engine::Log::Warning("No price for " + itemID);
    // The refusal is reported before this method returns, with the inventory as it stands, so the
    // caller must be ready for its callback during the call.
    if (callback) callback(false, *(*playefabDataController)->inventoryItems);
    return;
  }
  // With prices authored as 50 of B and then 400 of A, the purchase goes out for 50 of B, although
  // a list sorted by code would put A first.
  const auto& [code, price] = *found->VirtualCurrencyPrices.begin();
  PurchaseItemForThePlayer(itemID, static_cast<int>(price), code, version, std::move(callback));
}

void GameDataManager::UpdatePlayerTitleData(services::backend::Dict<std::string> data,
                                            std::vector<std::string> keysToRemove, std::function<void(bool)> callback) {
  (*playefabDataController)->UpdatePlayerTitleData(std::move(data), std::move(keysToRemove), std::move(callback));
}

void GameDataManager::GetPlayerTitleData(std::vector<std::string> keys,
                                         PlayFabCatalogAndInventoryManager::UserDataDone callback) {
  (*playefabDataController)->GetPlayerTitleData(std::move(keys), std::move(callback));
}

void GameDataManager::ConsumeItem(const std::string& itemInstanceID, int consumeCount,
                                  PlayFabCatalogAndInventoryManager::ConsumeDone callback) {
  (*playefabDataController)->ConsumeItem(itemInstanceID, consumeCount, std::move(callback));
}

void GameDataManager::GrantItem(const std::string& itemID, CloudScriptDone callback) {
  const engine::Ref<GameDataManager> self(this);
  (*playefabDataController)->GrantItem(itemID, [self, callback = std::move(callback)](const auto& result) {
    // The caller's callback runs even when the manager has gone. It may itself destroy the
    // manager, which is why the reference is looked up only afterwards.
    if (callback) callback(result);
    if (GameDataManager* manager = self.TryGet()) manager->GetInventoryData();
  });
}

void GameDataManager::GrantFreeLootBox(CloudScriptDone callback) {
  const engine::Ref<GameDataManager> self(this);
  (*playefabDataController)->GrantFreeLootBox([self, callback = std::move(callback)](const auto& result) {
    if (callback) callback(result);
    // The result is not inspected, so the inventory is read again whatever the cloud function
    // answered.
    if (GameDataManager* manager = self.TryGet()) manager->GetInventoryData();
  });
}

void GameDataManager::UnlockContainer(const std::string& itemInstanceID, const std::string& catalogVersion,
                                      PlayFabCatalogAndInventoryManager::UnlockDone callback) {
  const engine::Ref<GameDataManager> self(this);
  (*playefabDataController)
      ->UnlockContainerInstance(itemInstanceID, catalogVersion,
                                [self, callback = std::move(callback)](bool success, const auto& result) {
                                  // `success` matters only to the caller; the refresh below does
                                  // not depend on it.
                                  if (callback) callback(success, result);
                                  if (GameDataManager* manager = self.TryGet()) manager->GetInventoryData();
                                });
}

void GameDataManager::GetLeaderboardData(const std::string& leaderboard, int fromPosition,
                                         PlayFabPlayerStatistics::LeaderboardDone callback) {
  (*playefabDataController)->GetLeaderboardData(leaderboard, fromPosition, std::move(callback));
}
