/*
 * Carries loot box claims from a backend answer to an on-screen reveal. An inventory read may
 * trigger a free-box grant. A claim sends an unlock or consume request, and the answer is turned
 * into reward lines and queued for the panel. Answers arrive later in callbacks, so those that
 * touch the manager, the panel or a card hold a Ref and test it before use. The panel works
 * through its queue by taps: Show prepares a closed box, the first HideClaimPanel opens it, and
 * the second hides it and schedules the next entry.
 */
#include "menus/lootbox/LootBoxClaims.h"

#include <utility>

#include "app/settings/ExpVisualsContainer.h"
#include "app/settings/GameCurrenciesContainer.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "menus/inventory/InventoryCaches.h"
#include "menus/lootbox/LootBoxSlots.h"

namespace {

// Null when the data manager is not initialised or its object is gone, so callers test the result
// before sending a request.
GameDataManager* Economy() {
  return GameDataManager::IsInitialized() ? GameDataManager::Instance().TryGet() : nullptr;
}

engine::Ref<engine::Sprite> ItemIcon(const std::string& itemID) {
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  const engine::Ref<InventoryItem> item = items ? items->GetItem(itemID) : engine::Ref<InventoryItem>();
  return item ? item->itemIcon : engine::Ref<engine::Sprite>();
}

// Null when there is no catalogue; GetItemBackGroundSpriteImage accepts that and returns an empty
// sprite.
const ItemDataBase* CatalogRecord(const std::string& itemID) {
  const auto catalogue = InventoryCaches::Catalogue();
  return catalogue ? catalogue->FindItem(itemID) : nullptr;
}

// Claims use this to drop granted items the client has no template for: they get no reward line,
// though the backend has already granted them.
bool HasTemplate(const std::string& itemID) {
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  return items && items->GetItem(itemID);
}

// The start time is written under this key and removed under it after opening, so both sides must
// build it here. Instance "A1" gives the prefix followed by "A1", which keeps two boxes of the
// same kind apart.
std::string UnlockKey(const std::string& itemInstanceID) {
  return std::string(LootBoxDataObject::UnlockStartTimePlayerTitleDataKey) + itemInstanceID;
}

}  // namespace

void MiniItemBase::Setup(const MiniItemDataBase& line) {
  if (Icon) Icon->sprite = SpriteId(line.Icon);
  if (Background && line.Background) Background->sprite = SpriteId(line.Background);
  CardVisuals::SetText(LabelText, line.Text);
}

void LootBoxClaimManager::OnEnable() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(this, &LootBoxClaimManager::OnDatabase);
}

void LootBoxClaimManager::OnDisable() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(this, &LootBoxClaimManager::OnDatabase);
  CancelInvoke(&LootBoxClaimManager::StartPendingUnlocks);
}

// A failed read says nothing about what the player owns, so it never asks for a box.
void LootBoxClaimManager::OnDatabase(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                     bool success) {
  // The global event hands over a base Database pointer. The cast gives null for other kinds of
  // database, and for an empty pointer, so those notices are ignored.
  const auto* inventory = dynamic_cast<const Tarnvale::DataManagement::InventoryData*>(database.get());
  if (inventory != nullptr && success) HandleFreeLootBox(*inventory);
}

void LootBoxClaimManager::HandleFreeLootBox(const Tarnvale::DataManagement::InventoryData& inventory) {
  for (const LootBoxDataObject& box : inventory.allLootBoxInInventory) {
    if (box.itemID.find("container.free") != std::string::npos) {
      // Seeing a free box ends the run of refusals, so the full number of attempts is available
      // once this box is gone.
      m_FreeGrantRefusals = 0;
      return;
    }
  }
  // One request at a time, and a grant the backend keeps refusing is not asked for without end.
  if (*m_FreeGrantInFlight || *m_FreeGrantRefusals >= kMaxFreeBoxAttempts) return;
  GrantFreeLootBox();
}

void LootBoxClaimManager::GrantFreeLootBox() {
  GameDataManager* data = Economy();
  if (data == nullptr) return;
  // Set after the null test: if there is no data manager, the flag stays clear and a later
  // inventory notice can ask again.
  m_FreeGrantInFlight = true;
  const engine::Ref<LootBoxClaimManager> self(this);
  data->GrantFreeLootBox([self](const CloudFunctionsManager::Answer& answer) {
    LootBoxClaimManager* manager = self.TryGet();
    // Cleared before the answer is judged, so success, refusal and a missing answer all allow
    // another request.
    if (manager != nullptr) manager->m_FreeGrantInFlight = false;
    // An answer whose error has an empty message counts as granted. The refusal count is left
    // alone here; HandleFreeLootBox resets it when the box shows up in the inventory.
    if (answer && (!answer->Error || answer->Error->Message.empty())) {
      engine::Log::Info("Free lootbox granted");
      return;
    }
    // A missing answer counts as a refusal too. With a limit of 3, counts 0, 1 and 2 still let an
    // inventory notice ask, and the third refusal stops it.
    if (manager != nullptr) ++*manager->m_FreeGrantRefusals;
    if (!answer) {
      engine::Log::Error("The free lootbox could not be requested");
    } else {
      engine::Log::Error(services::backend::json::Encode(*answer->Error));
    }
  });
}

void LootBoxClaimManager::StartUnlockingContainer(const std::string& itemInstanceID,
                                                  const engine::Ref<UI_LootBoxEntryAttributes>& card, Done callback) {
  m_PendingUnlocks->push_back({itemInstanceID, card, std::move(callback)});
  StartPendingUnlocks();
}

// The placeholder time before the server's answer would date the start years back and open the box at once.
void LootBoxClaimManager::StartPendingUnlocks() {
  // Several boxes may be queued before server time is known. Cancelling first keeps a single retry
  // timer, however many calls come in.
  CancelInvoke(&LootBoxClaimManager::StartPendingUnlocks);
  if (m_PendingUnlocks->empty()) return;
  if (!*GlobalTimeManager::serverTimeDownloaded) {
    Invoke(&LootBoxClaimManager::StartPendingUnlocks, 1.0f);
    return;
  }
  // The list is emptied before any write starts, because WriteUnlockStart can run a caller's
  // callback at once, and that callback may queue another unlock while this loop is running.
  std::vector<PendingUnlock> pending = std::move(*m_PendingUnlocks);
  m_PendingUnlocks->clear();
  for (PendingUnlock& p : pending) WriteUnlockStart(std::move(p));
}

void LootBoxClaimManager::WriteUnlockStart(PendingUnlock pending) {
  GameDataManager* data = Economy();
  if (data == nullptr) {
    // Without a data manager the caller still gets its answer, a failure, instead of waiting for a
    // request that was never sent.
    if (pending.callback) pending.callback(false);
    return;
  }
  // Read once, so the stored text and the card's record carry the same instant even if the write
  // takes a while.
  const std::int64_t now = GlobalTimeManager::GetServerTimeWithOffset();
  const engine::Ref<UI_LootBoxEntryAttributes> card = pending.card;
  Done callback = std::move(pending.callback);
  data->UpdatePlayerTitleData({{UnlockKey(pending.itemInstanceID), std::to_string(now)}}, {},
                              [card, callback, now](bool success) {
                                // The caller hears the result before the card's record is updated,
                                // so a callback that reads the card's start time does not see the
                                // new one yet.
                                if (callback) callback(success);
                                if (!success) return;
                                if (UI_LootBoxEntryAttributes* c = card.TryGet()) {
                                  c->m_Data.UnlockProcessStartTime(engine::DateTime::FromFileTimeUtc(now));
                                }
                              });
}

void LootBoxClaimManager::Claim(const engine::Ref<UI_LootBoxEntryAttributes>& attributes, const LootBoxDataObject& data,
                                LootBoxType type) {
  switch (type) {
    case LootBoxType::Bundle:
      HandleBundleClaim(data);
      return;
    case LootBoxType::Container:
      HandleContainerClaim(attributes, data, {});
      return;
    case LootBoxType::Free:
      HandleContainerClaim(attributes, data,
                           [](bool success) { engine::Log::Info(std::string("Free lootbox opened: ") +
                                                                (success ? "True" : "False")); });
      return;
  }
  // Logged rather than thrown: a backend road never throws to its caller.
  engine::Log::Error("Unable to handle loot box type: " + std::to_string(static_cast<int>(type)));
}

void LootBoxClaimManager::HandleContainerClaim(const engine::Ref<UI_LootBoxEntryAttributes>& attributes,
                                               const LootBoxDataObject& data, std::function<void(bool)> callback) {
  GameDataManager* economy = Economy();
  if (economy == nullptr) return;
  // Read now and copied into the callback, as the card may be gone when the answer arrives. A null
  // card counts as not free, so its unlock key is removed after opening.
  const bool isFree = attributes && attributes->IsFreeLootBox();
  economy->UnlockContainer(
      data.itemInstanceID, economy->CatalogVersion(),
      [self = engine::Ref<LootBoxClaimManager>(this), data, isFree, callback](
          bool success, const std::optional<services::backend::UnlockContainerItemResult>& result) {
        // Passes on the plain success flag; a success that comes without a result is still logged
        // as an error below and shows nothing.
        if (callback) callback(success);
        if (!success || !result) {
          engine::Log::Error("Couldn't open container: " + data.ToJson());
          return;
        }
        std::vector<MiniItemDataBase> lines;
        for (const services::backend::ItemInstance& item : result->GrantedItems) {
          if (!HasTemplate(item.ItemId)) continue;
          lines.push_back({ItemIcon(item.ItemId), GetItemBackGroundSpriteImage(CatalogRecord(item.ItemId)),
                           "+" + std::to_string(item.UsesIncrementedBy.value_or(0))});
        }
        // Experience comes from the box's own data, not from the backend's result. A box with exp
        // 25 adds a "+25" line, and one with 0 adds none.
        if (data.exp > 0) {
          const engine::Ref<ExpVisualsContainer> exp = ExpVisualsContainer::Instance();
          lines.push_back({exp ? exp->ExpIcon : engine::Ref<engine::Sprite>(),
                           exp ? exp->ExpBackground : engine::Ref<engine::Sprite>(), "+" + std::to_string(data.exp)});
        }
        AddCurrencyLines(result->VirtualCurrency, lines);
        LootBoxClaimManager* manager = self.TryGet();
        if (data.CanShowClaimUI() && manager != nullptr) manager->FeedClaimedItemsToPanel(data.itemID, lines);
        if (isFree) return;
        // Fetched again because the manager seen at request time may have gone since. The first
        // argument is empty as nothing is written; the second names the key to remove.
        if (GameDataManager* economy = Economy()) {
          economy->UpdatePlayerTitleData({}, {UnlockKey(data.itemInstanceID)}, [](bool cleaned) {
            engine::Log::Info(std::string("Cleaned up player title data success: ") + (cleaned ? "True" : "False"));
          });
        }
      });
}

void LootBoxClaimManager::HandleBundleClaim(const LootBoxDataObject& data) {
  GameDataManager* economy = Economy();
  // The order matters: without a data manager the id is not recorded, so a later tap can still
  // claim. Once recorded, a second tap on the same instance fails the insert and sends no second
  // consume request.
  if (economy == nullptr || !m_ClaimedBundles->insert(data.itemInstanceID).second) return;
  economy->ConsumeItem(data.itemInstanceID, 1, [self = engine::Ref<LootBoxClaimManager>(this), data](bool success,
                                                                                                   const auto&) {
    if (!success) {
      // A failed consume forgets the id so the bundle can be tried again; after a success it stays
      // recorded.
      if (LootBoxClaimManager* manager = self.TryGet()) manager->m_ClaimedBundles->erase(data.itemInstanceID);
      engine::Log::Error("Couldn't open bundle: " + data.ToJson());
      return;
    }
    // The copy lets the catalogue's currency amounts replace those of the inventory record. If the
    // catalogue has no such bundle, the record's own amounts stay.
    LootBoxDataObject owned = data;
    if (const auto catalogue = InventoryCaches::Catalogue()) {
      auto it = catalogue->lootboxIDs.find(data.itemID);
      if (it != catalogue->lootboxIDs.end()) owned.bundleVirtualCurrencies = it->second.bundleVirtualCurrencies;
    }
    std::vector<MiniItemDataBase> lines;
    for (const auto& [itemID, count] : owned.bundleContents) {
      if (!HasTemplate(itemID)) continue;
      lines.push_back({ItemIcon(itemID), GetItemBackGroundSpriteImage(CatalogRecord(itemID)),
                       "+" + std::to_string(count)});
    }
    services::backend::json::Dict<std::uint32_t> currencies;
    for (const auto& [code, amount] : owned.bundleVirtualCurrencies) currencies[code] = amount;
    AddCurrencyLines(currencies, lines);
    LootBoxClaimManager* manager = self.TryGet();
    if (owned.CanShowClaimUI() && manager != nullptr) manager->FeedClaimedItemsToPanel(owned.itemID, lines);
  });
}

void LootBoxClaimManager::AddCurrencyLines(const services::backend::json::Dict<std::uint32_t>& currencies,
                                           std::vector<MiniItemDataBase>& lines) {
  const engine::Ref<GameCurrenciesContainer> known = GameCurrenciesContainer::Instance();
  for (const auto& [code, amount] : currencies) {
    // A currency code without a known entry gets no line, and without the container no currency
    // does.
    const GameCurrency* currency = known ? known->GetCurrency(code) : nullptr;
    if (currency == nullptr) continue;
    lines.push_back({currency->Icon, GetItemBackGroundSpriteImage(CatalogRecord(code)), "+" + std::to_string(amount)});
  }
}

// Maps the record's "class" to a position in CardRaritySprites: "rare" gives index 1, the second
// sprite. A missing record, another class or a list too short for the index gives an empty sprite,
// and MiniItemBase::Setup then leaves the background as it is.
engine::Ref<engine::Sprite> LootBoxClaimManager::GetItemBackGroundSpriteImage(const ItemDataBase* record) {
  if (record == nullptr) return {};
  auto c = record->CustomData.find("class");
  if (c == record->CustomData.end()) return {};
  std::size_t index = 0;
  if (c->second == "common") {
    index = 0;
  } else if (c->second == "rare") {
    index = 1;
  } else if (c->second == "legendary") {
    index = 2;
  } else {
    return {};
  }
  const engine::Ref<ItemCardVisualsContainer> visuals = ItemCardVisualsContainer::Instance();
  if (!visuals || index >= visuals->CardRaritySprites.size()) return {};
  return visuals->CardRaritySprites[index];
}

void LootBoxClaimManager::FeedClaimedItemsToPanel(const std::string& lootboxItemID,
                                                  std::vector<MiniItemDataBase> lines) {
  // Without a panel the lines are dropped; this affects the display only, since the claim has
  // already been answered.
  if (!LootBoxUIClaimPanelController::IsInitialized() || !LootBoxUIClaimPanelController::Instance()) return;
  LootBoxUIClaimPanelController::Instance()->ShowClaimPanel({InventoryItemID(lootboxItemID), std::move(lines)});
}

void LootBoxUIClaimPanelController::ShowClaimPanel(LootBoxClaimQueueEntry entry) {
  m_Queue->push_back(std::move(entry));
  // A visible panel or a running delay means the entry just waits; HideClaimPanel or the delayed
  // step picks it up later in arrival order.
  if (IsShowing() || *m_Next) return;
  LootBoxClaimQueueEntry next = std::move(m_Queue->front());
  m_Queue->pop_front();
  Show(next);
}

void LootBoxUIClaimPanelController::Show(const LootBoxClaimQueueEntry& entry) {
  m_TapToOpenPerformed = false;
  for (const auto& line : *m_Entries) {
    if (MiniItemBase* item = line.TryGet()) engine::Destroy(item->gameObject());
  }
  m_Entries->clear();
  for (const MiniItemDataBase& line : entry.MiniItems) {
    if (!m_MiniItemPrefab) break;
    engine::Ref<MiniItemBase> item = engine::Instantiate(m_MiniItemPrefab, m_MiniItemParent);
    // Makes the line visible even when the prefab is kept inactive as a template.
    item->gameObject().SetActive(true);
    item->Setup(line);
    m_Entries->push_back(item);
  }
  HandleLootBoxSpawning(entry);
  if (ClaimUIAnimator) ClaimUIAnimator->SetBool("Show", false);
  if (m_LootBoxesParent) m_LootBoxesParent->SetActive(true);
  if (m_LootboxClaimPanel) m_LootboxClaimPanel->SetActive(true);
  OnLootBoxClaimPanelShown->Invoke();
}

void LootBoxUIClaimPanelController::HandleLootBoxSpawning(const LootBoxClaimQueueEntry& entry) {
  if (LootBoxAttributes* old = m_SpawnedLootBox->TryGet()) engine::Destroy(old->gameObject());
  // Cleared before the lookups, so when no model can be made the reference stays empty and the
  // first tap simply skips the "Open" trigger.
  m_SpawnedLootBox = {};
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  const engine::Ref<InventoryItem> box = items ? items->GetLootBox(entry.ID) : engine::Ref<InventoryItem>();
  auto* attributes = dynamic_cast<LootBoxAttributes*>(box.TryGet());
  if (attributes == nullptr || !m_LootBoxesParent) return;
  engine::Ref<engine::GameObject> model = engine::Instantiate(
      engine::Ref<engine::GameObject>(&attributes->gameObject()), m_LootBoxesParent->transform().position(),
      m_LootBoxesParent->transform().rotation(), m_LootBoxesParent->transform());
  m_SpawnedLootBox = model->GetComponent<LootBoxAttributes>();
}

void LootBoxUIClaimPanelController::HideClaimPanel() {
  // The first tap after Show plays the opening and returns with the panel still up; the next one
  // goes on to hide it.
  if (!*m_TapToOpenPerformed) {
    if (ClaimUIAnimator) ClaimUIAnimator->SetBool("Show", true);
    if (LootBoxAttributes* box = m_SpawnedLootBox->TryGet()) {
      if (box->Animator) box->Animator->SetTrigger("Open");
    }
    m_TapToOpenPerformed = true;
    return;
  }
  if (m_LootBoxesParent) m_LootBoxesParent->SetActive(false);
  if (m_LootboxClaimPanel) m_LootboxClaimPanel->SetActive(false);
  // Fires after every dismissed box, even when another is queued, so listeners get a hidden and a
  // shown notice between two boxes.
  OnLootBoxClaimPanelHidden->Invoke();
  if (m_Queue->empty()) return;
  const engine::Ref<LootBoxUIClaimPanelController> self(this);
  // While m_Next is set, ShowClaimPanel only queues, so a claim arriving during the delay cannot
  // jump ahead of waiting boxes.
  m_Next = HalvernTools::SequenceBuilder::Sequence()
               ->WaitForSeconds(m_QueueDelay)
               ->Append([self] {
                 LootBoxUIClaimPanelController* panel = self.TryGet();
                 if (panel == nullptr) return;
                 // Cleared before the queue test; left set, it would keep ShowClaimPanel from
                 // showing anything directly.
                 panel->m_Next = nullptr;
                 if (panel->m_Queue->empty()) return;
                 LootBoxClaimQueueEntry next = std::move(panel->m_Queue->front());
                 panel->m_Queue->pop_front();
                 panel->Show(next);
               })
               ->Run();
}
