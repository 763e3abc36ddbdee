/*
 * Runs a screen where two items in slots become one through a paid, timed process. Starting
 * consumes both items, buys the process item for their level and stores a record of the ids, each
 * step begun by the callback of the one before. CheckUserDataProcesses compares stored records
 * with the inventory: no record means idle, a record with its process item still running means a
 * countdown, otherwise a claim. Claiming grants the recorded results, then deletes the records
 * that were granted. m_Starting and m_Claiming keep these flows apart, and backend callbacks hold
 * a Ref and stop when the screen is gone.
 */
#include "menus/upgrades/UpgradesController.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/settings/ItemCardVisualsContainer.h"
#include "app/settings/ModularPanelsContainer.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "menus/inventory/InventoryCaches.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

using DropState = UIDroppableAreaController::State;

// The record of the card a slot holds, when it is a card of `kind`.
const LevelItemDataBase* HeldRecord(const engine::Ref<UIDroppableAreaController>& slot,
                                    ItemsHierarchy::ItemType kind) {
  // A missing slot, an empty slot and a card of the other kind all give null, so callers need one
  // test. The result points at the card's record rather than a copy, so don't keep it past the
  // life of the card.
  const UIDroppableAreaController* area = slot.TryGet();
  if (area == nullptr) return nullptr;
  const DraggableUI* held = area->Slot().TryGet();
  if (held == nullptr) return nullptr;
  if (kind == ItemsHierarchy::ItemType::Weapon) {
    const engine::Ref<UI_WeaponEntryAttributes> card = held->GetComponent<UI_WeaponEntryAttributes>();
    return card ? &card->Data() : nullptr;
  }
  const engine::Ref<UI_UtilityEntryAttributes> card = held->GetComponent<UI_UtilityEntryAttributes>();
  return card ? &card->Data() : nullptr;
}

std::optional<ItemHierarchyIDs> StoredRecord(const PlayFabCatalogAndInventoryManager::UserData& records,
                                             const std::string& key) {
  auto it = records.find(key);
  // A missing key and an empty value both mean that no process is stored.
  if (it == records.end() || it->second.Value.empty()) return std::nullopt;
  // The false argument turns a parse failure into a discarded value instead of an exception. A
  // discarded value is not an object, so malformed text also ends as no record.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(it->second.Value, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  ItemHierarchyIDs ids = json.get<ItemHierarchyIDs>();
  // A record without a result could grant nothing, so it counts as absent.
  if (ids.result.empty()) return std::nullopt;
  return ids;
}

bool GrantSucceeded(const CloudFunctionsManager::Answer& answer) {
  // An answer has to have arrived, and an Error object with an empty message still counts as
  // success.
  return answer.has_value() && (!answer->Error || answer->Error->Message.empty());
}

GameDataManager* Data() {
  return GameDataManager::IsInitialized() ? GameDataManager::Instance().TryGet() : nullptr;
}

}  // namespace

void UIMergeItemsPanel::Setup(const std::string& leftItemID, const std::string& rightItemID,
                              const std::string& resultItemID) {
  gameObject().SetActive(true);
  if (UISimplifiedItem* item = LeftItem.TryGet()) item->Setup(leftItemID);
  if (UISimplifiedItem* item = RightItem.TryGet()) item->Setup(rightItemID);
  if (UISimplifiedItem* item = ResultItem.TryGet()) item->Setup(resultItemID);
  const auto catalogue = InventoryCaches::Catalogue();
  const engine::Ref<ItemCardVisualsContainer> visuals = ItemCardVisualsContainer::Instance();
  if (catalogue && visuals) {
    // The size of RarityColors serves as the mark for no colour. With five colours, a result that
    // is not a weapon gets 5, fails the 5 < 5 test below and leaves the graphics as they were.
    auto weapon = catalogue->weaponIDs.find(resultItemID);
    const std::size_t rarity = weapon == catalogue->weaponIDs.end()
                                   ? visuals->RarityColors.size()
                                   : static_cast<std::size_t>(weapon->second.itemClass().index);
    if (rarity < visuals->RarityColors.size()) {
      const engine::Color colour = visuals->RarityColors[rarity];
      for (const engine::Ref<engine::Graphic>& g : ColoredUIElements) {
        if (engine::Graphic* graphic = g.TryGet()) {
          // The graphic keeps its own alpha, so translucent elements stay translucent after
          // tinting.
          graphic->color = engine::Color(colour.r, colour.g, colour.b, graphic->color.a);
        }
      }
    }
  }
  OnOpenPanel.Invoke();
}

void UIMergeItemsPanel::UI_Close() {
  gameObject().SetActive(false);
  // UpgradesController listens to this event and grants the claimed items on it, so closing the
  // panel is what completes a claim.
  OnClosePanel.Invoke();
}

void UpgradesController::Start() { RefreshState(); }

void UpgradesController::OnEnable() {
  // These subscriptions are paired with the removals in OnDisable. Without the pairing, hiding and
  // showing the screen would leave two handlers for one event.
  if (slot1) slot1->OnStateChanged.Subscribe(this, &UpgradesController::OnSlotStateChanged);
  if (slot2) slot2->OnStateChanged.Subscribe(this, &UpgradesController::OnSlotStateChanged);
  GlobalTimeManager::TimerStateChanged->Subscribe(this, &UpgradesController::GlobalTimeManager_TimerStateChanged);
  // One listener for the life of the screen, however often the claim button is pressed.
  if (MergeItemPanel) MergeItemPanel->OnClosePanel.Subscribe(this, &UpgradesController::HandleGrantingItems);
  // Retries stop while the screen is hidden, so a paid process whose record is still unsaved
  // resumes its storing here.
  if (HasUnsavedRecord()) StoreRecord();
  RefreshState();
}

void UpgradesController::OnDisable() {
  if (slot1) slot1->OnStateChanged.Unsubscribe(this, &UpgradesController::OnSlotStateChanged);
  if (slot2) slot2->OnStateChanged.Unsubscribe(this, &UpgradesController::OnSlotStateChanged);
  GlobalTimeManager::TimerStateChanged->Unsubscribe(this, &UpgradesController::GlobalTimeManager_TimerStateChanged);
  if (MergeItemPanel) MergeItemPanel->OnClosePanel.Unsubscribe(this, &UpgradesController::HandleGrantingItems);
  // A hidden screen counts nothing down; enabling it reads the records again.
  CancelInvoke(&UpgradesController::INVOKE_UpdateTimeLeft);
  // This stops just the retry timer. The record itself stays in m_UnsavedRecord for the next
  // OnEnable.
  CancelInvoke(&UpgradesController::StoreRecord);
}

void UpgradesController::SetState(const std::string& state) {
  // Nothing on this screen could ever claim a fuse it started.
  if (state == STATE_FUSE && !OffersFuse()) {
    DynamicStatesBase::SetState(STATE_UNAVAILABLE);
    return;
  }
  DynamicStatesBase::SetState(state);
  // Only the two offers need a price and a full duration. The timer states get their label text
  // from the countdown instead.
  if (state != STATE_FUSE && state != STATE_UPGRADE) return;
  const LevelItemDataBase* first = HeldRecord(slot1, Kind());
  const LevelItemDataBase* processItem = first != nullptr ? ProcessItemForLevel(first->level) : nullptr;
  if (processItem == nullptr) return;
  auto price = processItem->virtualCurrencyPrices.find(PriceCurrency());
  // A process item without a price in this currency leaves the label blank, but the state is still
  // shown.
  const std::string priceText = price == processItem->virtualCurrencyPrices.end() ? "" : std::to_string(price->second);
  const std::string duration = HalvernTools::ExtensionMethods::ToTimerFormat(processItem->GetConsumeTime());
  const bool fuse = state == STATE_FUSE;
  for (const auto& t : fuse ? Label_FuseGemPrices : Label_UpgradeGemPrices) CardVisuals::SetText(t, priceText);
  for (const auto& t : fuse ? Label_FuseTimers : Label_UpgradeTimers) CardVisuals::SetText(t, duration);
}

void UpgradesController::OnSlotStateChanged(engine::Ref<UIDroppableAreaController> controller,
                                            engine::Ref<DraggableUI> draggedSlot, DropState oldState,
                                            DropState newState) {
  // The card's own look is updated even during a start or a claim, which is why this precedes the
  // guard below.
  ProcessSlotState(draggedSlot, oldState, newState);
  // A running process or a claim owns the screen's state; the refresh that follows sets it.
  if (*m_Starting || *m_Claiming) return;
  // Both slots need a card and the slot that reported must be Reserved. Taking one card out is
  // therefore enough to go back to idle.
  if (!slot1 || !slot2 || !slot1->Slot() || !slot2->Slot() || !controller ||
      controller->CurrentState() != DropState::Reserved) {
    SetState(STATE_IDLE);
    return;
  }
  // The kind that finds a recipe sets the state itself. A kind that doesn't match returns false
  // without touching it, so trying both is harmless.
  const bool utilities = ProcessUtilities(controller);
  const bool weapons = ProcessWeapons(controller);
  if (!utilities && !weapons) SetState(STATE_UNAVAILABLE);
}

void UpgradesController::ProcessSlotState(const engine::Ref<DraggableUI>& draggedSlot, DropState oldState,
                                          DropState newState) {
  const DraggableUI* dragged = draggedSlot.TryGet();
  if (dragged == nullptr) return;
  // Collected as their common base type so that one loop serves both kinds of card.
  std::vector<engine::Ref<InventoryUIElementCore>> cards;
  if (auto u = dragged->GetComponent<UI_UtilityEntryAttributes>()) cards.push_back(u);
  if (auto w = dragged->GetComponent<UI_WeaponEntryAttributes>()) cards.push_back(w);
  for (const auto& card : cards) {
    if (newState == DropState::Reserved) {
      card->SetState("In Merge");
    } else if (oldState == DropState::Reserved) {
      // A card is refreshed only when it leaves Reserved. Changes between other slot states don't
      // touch its look.
      card->RefreshState();
    }
  }
}

bool UpgradesController::ProcessUtilities(const engine::Ref<UIDroppableAreaController>& controller) {
  return ProcessKind(controller, ItemsHierarchy::ItemType::Utility);
}

bool UpgradesController::ProcessWeapons(const engine::Ref<UIDroppableAreaController>& controller) {
  return ProcessKind(controller, ItemsHierarchy::ItemType::Weapon);
}

bool UpgradesController::ProcessKind(const engine::Ref<UIDroppableAreaController>& controller,
                                     ItemsHierarchy::ItemType kind) {
  if (HeldRecord(controller, kind) == nullptr) return false;
  const LevelItemDataBase* first = HeldRecord(slot1, kind);
  const LevelItemDataBase* second = HeldRecord(slot2, kind);
  // Both cards must be of this kind and of equal level: a level 2 and a level 3 item make no pair
  // even if their ids form a recipe.
  if (first == nullptr || second == nullptr || first->level != second->level) return false;
  const engine::Ref<ItemsHierarchy> recipes = ItemsHierarchy::Instance();
  if (!recipes) return false;
  std::string result;
  ItemsHierarchy::ItemType type = ItemsHierarchy::ItemType::Invalid;
  // The lookup also fills result and type, but the offer depends on the merge type alone.
  // BeginProcess repeats the lookup and checks the type before spending.
  switch (recipes->GetItemsResultState(first->itemID, second->itemID, result, type)) {
    case ItemsHierarchy::MergeType::Upgrade:
      SetState(STATE_UPGRADE);
      return true;
    case ItemsHierarchy::MergeType::Fuse:
      SetState(STATE_FUSE);
      return true;
    default:
      return false;
  }
}

const LevelItemDataBase* UpgradesController::ProcessItemForLevel(std::int32_t level) const {
  const auto catalogue = InventoryCaches::Catalogue();
  if (!catalogue || level < 1) return nullptr;
  const std::vector<const LevelItemDataBase*> items = ProcessItems(*catalogue);
  // Levels count from 1 and the list from 0, so level 1 takes index 0. With four process items,
  // level 5 gives index 4, fails the bound and returns null.
  const auto index = static_cast<std::size_t>(level - 1);
  return index < items.size() ? items[index] : nullptr;
}

void UpgradesController::UI_Fuse(const std::string& currency) {
  // The UI_ entries announce nothing. FuseWeapon and UpgradeWeapon take the same path but pass an
  // event, which is invoked with both item ids once the items are consumed.
  BeginProcess(GET_FUSING_PROCESS_DATA_KEY(), currency, nullptr);
}
void UpgradesController::UI_Upgrade(const std::string& currency) {
  BeginProcess(GET_UPGRADING_PROCESS_DATA_KEY(), currency, nullptr);
}
void UpgradesController::FuseWeapon(const std::string& currency) {
  BeginProcess(GET_FUSING_PROCESS_DATA_KEY(), currency, &*OnFusingTwoItem);
}
void UpgradesController::UpgradeWeapon(const std::string& currency) {
  BeginProcess(GET_UPGRADING_PROCESS_DATA_KEY(), currency, &*OnUpgradingTwoItem);
}

// Refused before anything is spent: the pair must still be a recipe of this screen's kind, the process item and
// its price must exist, and the balance must cover it, since no backend operation gives consumed uses back.
void UpgradesController::BeginProcess(const std::string& key, const std::string& currency, TwoItems* announce) {
  // One process at a time: m_UnsavedRecord holds a single record, so a second start before the
  // first is stored would overwrite it.
  if (*m_Starting || HasUnsavedRecord() || *m_Claiming) return;
  const LevelItemDataBase* first = HeldRecord(slot1, Kind());
  const LevelItemDataBase* second = HeldRecord(slot2, Kind());
  if (first == nullptr || second == nullptr) {
    engine::Log::Error(kEmptySlotsError);
    return;
  }
  const engine::Ref<ItemsHierarchy> recipes = ItemsHierarchy::Instance();
  std::string result;
  ItemsHierarchy::ItemType type = ItemsHierarchy::ItemType::Invalid;
  // Without a recipe table the merge is Invalid, so that case is refused by the same check as a
  // pair with no recipe.
  const ItemsHierarchy::MergeType merge =
      recipes ? recipes->GetItemsResultState(first->itemID, second->itemID, result, type)
              : ItemsHierarchy::MergeType::Invalid;
  const bool fuseKey = key == GET_FUSING_PROCESS_DATA_KEY();
  // The recipe must also suit the button pressed. An upgrade recipe under the fusing key compares
  // false with true and is refused, as is a fuse recipe under the upgrading key.
  if (merge == ItemsHierarchy::MergeType::Invalid || type != Kind() || first->level != second->level ||
      (merge == ItemsHierarchy::MergeType::Fuse) != fuseKey || (fuseKey && !OffersFuse())) {
    engine::Log::Error("The two items in the slots make no " + std::string(fuseKey ? "fuse" : "upgrade"));
    return;
  }
  const LevelItemDataBase* processItem = ProcessItemForLevel(first->level);
  if (processItem == nullptr) {
    engine::Log::Error("No process item for level " + std::to_string(first->level));
    return;
  }
  // The price is looked up in the currency the caller passed, while the labels show the one from
  // PriceCurrency().
  auto price = processItem->virtualCurrencyPrices.find(currency);
  if (price == processItem->virtualCurrencyPrices.end()) {
    engine::Log::Error("The process item " + processItem->itemID + " has no price in " + currency);
    return;
  }
  GameDataManager* data = Data();
  const auto& wallet = data != nullptr ? data->PlayerVirtualCurrenciesData() : nullptr;
  const auto balance = wallet ? wallet->playerVirtualCurrencies.find(currency)
                              : decltype(wallet->playerVirtualCurrencies.end()){};
  // The negative test has to come before the cast: a balance of -1 would become 4294967295 and
  // cover any smaller price. A currency missing from the wallet counts as too little money, and a
  // balance equal to the price is enough.
  if (!wallet || balance == wallet->playerVirtualCurrencies.end() || balance->second < 0 ||
      static_cast<std::uint32_t>(balance->second) < price->second) {
    if (engine::Ref<ModularPanelsContainer> popups = ModularPanelsContainer::Instance()) {
      PurchaseFeedback::PopUp(popups->InsufficientFunding);
    }
    return;
  }
  ConsumeItemsAndGrantProcess(ItemHierarchyIDs(first->itemID, second->itemID, result), *first, *second, currency,
                              key, *processItem, announce);
}

void UpgradesController::ConsumeItemsAndGrantProcess(const ItemHierarchyIDs& process,
                                                     const LevelItemDataBase& item1Data,
                                                     const LevelItemDataBase& item2Data, const std::string& currency,
                                                     const std::string& processPlayerDataKey,
                                                     const LevelItemDataBase& processItem, TwoItems* announce) {
  if (!slot1 || !slot2 || !slot1->Slot() || !slot2->Slot()) {
    engine::Log::Error(kEmptySlotsError);
    return;
  }
  auto price = processItem.virtualCurrencyPrices.find(currency);
  if (price == processItem.virtualCurrencyPrices.end()) return;
  SetState(STATE_LOADING);
  // Set until the record is stored or a step fails. Meanwhile slot changes leave the screen's
  // state alone, and BeginProcess and Claim return at once.
  m_Starting = true;
  PurchaseFeedback::Show();
  const engine::Ref<UpgradesController> self(this);
  // The callback runs later, so it captures copies of the id and the cost instead of the
  // processItem reference.
  const std::string processItemID = processItem.itemID;
  const int cost = static_cast<int>(price->second);
  ConsumeItem1And2(item1Data.itemInstanceID, item2Data.itemInstanceID,
                   [self, process, currency, processPlayerDataKey, processItemID, cost, announce](bool success) {
                     UpgradesController* screen = self.TryGet();
                     if (screen == nullptr) return;
                     if (!success) {
                       // The flag is cleared before the refresh because CheckUserDataProcesses
                       // shows nothing but loading while it is set.
                       screen->m_Starting = false;
                       PurchaseFeedback::Hide();
                       screen->RefreshState();
                       return;
                     }
                     // Listeners hear of the pair as soon as both items are consumed, before the
                     // process item is bought.
                     if (announce != nullptr) announce->Invoke(process.item1, process.item2);
                     screen->PurchaseProcess(processPlayerDataKey, currency, process, processItemID, cost);
                   });
}

void UpgradesController::ConsumeItem1And2(const std::string& instance1, const std::string& instance2,
                                          std::function<void(bool)> callback) {
  GameDataManager* data = Data();
  if (data == nullptr) {
    callback(false);
    return;
  }
  const engine::Ref<GameDataManager> manager(data);
  // The second item is requested only after the first was consumed, so a refused first request
  // leaves the second item untouched. The callback gets true only when both succeeded.
  data->ConsumeItem(instance1, 1, [manager, instance2, callback](bool success, const auto&) {
    if (!success || !manager) {
      callback(false);
      return;
    }
    manager->ConsumeItem(instance2, 1, [callback](bool second, const auto&) { callback(second); });
  });
}

void UpgradesController::PurchaseProcess(const std::string& processDataKey, const std::string& currency,
                                         const ItemHierarchyIDs& process, const std::string& processItemID,
                                         int price) {
  GameDataManager* data = Data();
  if (data == nullptr) {
    m_Starting = false;
    PurchaseFeedback::Hide();
    RefreshState();
    return;
  }
  const engine::Ref<UpgradesController> self(this);
  nlohmann::ordered_json record = process;
  // The record is turned into text before the purchase, so the callback needs nothing more than
  // the key and this string.
  const std::string json = record.dump();
  data->PurchaseItemForThePlayer(
      processItemID, price, currency, data->CatalogVersion(),
      [self, processDataKey, json](bool success, const GameDataManager::Inventory&) {
        UpgradesController* screen = self.TryGet();
        if (screen == nullptr) return;
        if (!success) {
          screen->m_Starting = false;
          PurchaseFeedback::Hide();
          screen->RefreshState();
          return;
        }
        // Paid for: the record is the only way to the result, so it is kept until stored.
        screen->m_UnsavedRecord = UnsavedRecord{processDataKey, json};
        // m_Starting stays set here. StoreRecord clears it once the backend has accepted the
        // record.
        screen->StoreRecord();
      });
}

void UpgradesController::StoreRecord() {
  // Drops a retry that is still waiting, so a call from OnEnable and a scheduled one don't both
  // send the record.
  CancelInvoke(&UpgradesController::StoreRecord);
  GameDataManager* data = Data();
  if (!HasUnsavedRecord()) return;
  if (data == nullptr) {
    // With no data manager yet, the record is kept and tried again in a second.
    Invoke(&UpgradesController::StoreRecord, 1.0f);
    return;
  }
  // Copied out of the wrapper and the optional, so the request doesn't depend on the member.
  const UnsavedRecord record = **m_UnsavedRecord;
  const engine::Ref<UpgradesController> self(this);
  data->UpdatePlayerTitleData({{record.key, record.json}}, {}, [self](bool success) {
    UpgradesController* screen = self.TryGet();
    if (screen == nullptr) return;
    if (!success) {
      // An inactive screen schedules no retry; OnEnable picks the record up again.
      if (screen->isActiveAndEnabled()) screen->Invoke(&UpgradesController::StoreRecord, 1.0f);
      return;
    }
    // The record and the flag both go before the refresh, since either one would hold
    // CheckUserDataProcesses in loading.
    screen->m_UnsavedRecord->reset();
    screen->m_Starting = false;
    PurchaseFeedback::Hide();
    screen->RefreshState();
  });
}

std::string UpgradesController::TimerStateFor(const std::string& key) const {
  // A key other than the fusing one is taken as upgrading.
  return key == GET_FUSING_PROCESS_DATA_KEY() ? STATE_FUSE_TIMER : STATE_UPGRADE_TIMER;
}

void UpgradesController::CheckUserDataProcesses() {
  // A start under way ends in its own refresh.
  if (*m_Starting || HasUnsavedRecord()) {
    SetState(STATE_LOADING);
    return;
  }
  GameDataManager* data = Data();
  // Loading covers the wait for the answer, and it stays up when there is no data manager to ask.
  SetState(STATE_LOADING);
  if (data == nullptr) return;
  const engine::Ref<UpgradesController> self(this);
  const std::vector<std::string> keys = ProcessKeys();
  data->GetPlayerTitleData(keys, [self, keys](const PlayFabCatalogAndInventoryManager::UserData& records) {
    UpgradesController* screen = self.TryGet();
    // A start or a claim may have begun while this read was under way. It then owns the screen,
    // and this older answer is dropped.
    if (screen == nullptr || *screen->m_Starting || screen->HasUnsavedRecord() || *screen->m_Claiming) return;
    std::vector<std::pair<std::string, ItemHierarchyIDs>> found;
    for (const std::string& key : keys) {
      if (std::optional<ItemHierarchyIDs> ids = StoredRecord(records, key)) found.emplace_back(key, *ids);
    }
    if (found.empty()) {
      screen->ClearSpawnedItems();
      screen->SetState(STATE_IDLE);
      return;
    }
    const auto inventory = InventoryCaches::Inventory();
    // Spawning clears the earlier cards, so with two stored records the later pair is the one left
    // in the slots. A pair the catalogue doesn't know leaves the slots as they are.
    for (const auto& [key, ids] : found) screen->SpawnItemsFromProcessData(ids);
    if (!inventory) {
      // No inventory read has succeeded yet: whether the process ended is not known, so nothing is offered.
      screen->Invoke(&UpgradesController::INVOKE_UpdateTimeLeft, 1.0f);
      return;
    }
    // The process item acts as the timer: a record without it in the inventory means the process
    // has ended and the result can be claimed.
    if (!screen->OwnsProcessItem(*inventory)) {
      screen->SetState(STATE_CLAIM);
      screen->OnProcessStateFound(STATE_CLAIM, false);
      return;
    }
    if (screen->TimeLeft().Ticks() > 0) {
      // With two records both states are set in key order, so the last one stays on screen.
      for (const auto& [key, ids] : found) {
        const std::string state = screen->TimerStateFor(key);
        screen->SetState(state);
        screen->OnProcessStateFound(state, true);
      }
      // Called directly so that the labels show the remaining time at once instead of a second
      // later.
      screen->INVOKE_UpdateTimeLeft();
      return;
    }
    screen->SetState(STATE_CLAIM);
  });
}

engine::TimeSpan UpgradesController::TimeLeft() const {
  const auto inventory = InventoryCaches::Inventory();
  const LevelItemDataBase* item = inventory ? OwnedProcessItem(*inventory) : nullptr;
  // A missing inventory and a missing item both give a default span. Callers therefore test the
  // inventory and ownership first, to tell unknown from ended.
  return item != nullptr ? item->GetTimeLeftUntilExpired() : engine::TimeSpan();
}

void UpgradesController::INVOKE_UpdateTimeLeft() {
  // A direct call may come while a scheduled one is waiting. Cancelling it keeps a single
  // one-second chain.
  CancelInvoke(&UpgradesController::INVOKE_UpdateTimeLeft);
  const auto inventory = InventoryCaches::Inventory();
  // The process item has gone from the inventory, so the chain ends here and the refresh decides
  // what to show next.
  if (inventory && !OwnsProcessItem(*inventory)) {
    RefreshState();
    return;
  }
  // Until the server time is downloaded the remaining time is not worked out. The labels keep
  // their text and the next tick tries again.
  if (inventory && *GlobalTimeManager::serverTimeDownloaded) {
    const engine::TimeSpan left = TimeLeft();
    if (left.Ticks() <= 0) {
      RefreshState();
      return;
    }
    WriteTimers(HalvernTools::ExtensionMethods::ToTimerFormat(left));
  }
  Invoke(&UpgradesController::INVOKE_UpdateTimeLeft, 1.0f);
}

void UpgradesController::WriteTimers(const std::string& text) {
  // Both label sets get the same text, so the countdown needn't know which process is running.
  for (const auto& t : Label_FuseTimers) CardVisuals::SetText(t, text);
  for (const auto& t : Label_UpgradeTimers) CardVisuals::SetText(t, text);
}

void UpgradesController::GlobalTimeManager_TimerStateChanged(bool valid) {
  // In the offer states the same labels show the full duration, which a connection message must
  // not replace.
  if (m_CurrentState != STATE_UPGRADE_TIMER && m_CurrentState != STATE_FUSE_TIMER) return;
  // This text lasts until the countdown next writes the remaining time over it.
  WriteTimers(valid ? "Reconnecting" : "Offline");
}

engine::Ref<InventoryUIElementCore> UpgradesController::SpawnCard(const engine::Ref<UIDroppableAreaController>& slot,
                                                                  const std::string& itemID) {
  engine::Ref<engine::GameObject> go = engine::Instantiate(CardPrefab, slot->transform());
  engine::Ref<engine::RectTransform> rect = go->GetComponent<engine::RectTransform>();
  engine::Ref<engine::RectTransform> slotRect = slot->GetComponent<engine::RectTransform>();
  if (rect) {
    // The card is moved onto its slot's anchor and, below, given the slot's size, so the prefab's
    // own placement doesn't matter.
    rect->SetAnchoredPosition(engine::Vector2{});
    go->transform().SetLocalPosition(engine::Vector3{});
    if (slotRect) rect->SetSizeDelta(slotRect->sizeDelta());
  }
  engine::Ref<InventoryUIElementCore> card;
  if (Kind() == ItemsHierarchy::ItemType::Weapon) {
    card = go->GetComponent<UI_WeaponEntryAttributes>();
  } else {
    card = go->GetComponent<UI_UtilityEntryAttributes>();
  }
  // A failed setup is turned into an empty card so that it shares the clean-up below with a prefab
  // lacking the component. An empty result therefore leaves no stray object in the slot.
  if (card && !SetupSpawnedCard(*card, itemID)) card = {};
  if (!card) engine::Destroy(go);
  return card;
}

bool UpgradesController::SpawnItemsFromProcessData(const ItemHierarchyIDs& process) {
  const auto catalogue = InventoryCaches::Catalogue();
  if (!CardPrefab || !slot1 || !slot2 || !catalogue) return false;
  const bool weapons = Kind() == ItemsHierarchy::ItemType::Weapon;
  auto known = [&](const std::string& id) {
    return weapons ? catalogue->weaponIDs.count(id) != 0 : catalogue->utilityIDs.count(id) != 0;
  };
  // Both ids are checked before anything is removed, so an unknown one returns with the slots and
  // their cards unchanged.
  if (!known(process.item1) || !known(process.item2)) return false;
  ClearSpawnedItems();
  // Cards the player dropped give way to the fixed ones.
  for (const auto& slot : {slot1, slot2}) {
    if (DraggableUI* held = slot->Slot().TryGet()) engine::Destroy(held->gameObject());
  }
  component1 = SpawnCard(slot1, process.item1);
  component2 = SpawnCard(slot2, process.item2);
  // Half a pair is not kept: if either card failed, the other is destroyed too.
  if (!*component1 || !*component2) {
    ClearSpawnedItems();
    return false;
  }
  // Both slots are filled before either turns Reserved, because OnSlotStateChanged goes idle when
  // it finds a slot without a card.
  slot1->Slot((*component1)->GetComponent<DraggableUI>());
  slot2->Slot((*component2)->GetComponent<DraggableUI>());
  slot1->CurrentState(DropState::Reserved);
  slot2->CurrentState(DropState::Reserved);
  for (const auto& c : {*component1, *component2}) {
    // These cards stand for items already consumed, so the player must not be able to drag them
    // out.
    if (engine::Ref<DraggableUI> drag = c->GetComponent<DraggableUI>()) drag->SetEnabled(false);
  }
  // This comes after the slots are Reserved, since ProcessSlotState puts a card entering that
  // state into "In Merge" and would overwrite "Timer".
  SetSpawnedCardsState("Timer");
  return true;
}

void UpgradesController::SetSpawnedCardsState(const std::string& state) {
  if (InventoryUIElementCore* c = component1->TryGet()) c->SetState(state);
  if (InventoryUIElementCore* c = component2->TryGet()) c->SetState(state);
}

void UpgradesController::ClearSpawnedItems() {
  // The loop takes pointers to the members so that the assignment below empties them. Iterating
  // over copies would leave the members referring to destroyed cards.
  for (auto* c : {&*component1, &*component2}) {
    if (InventoryUIElementCore* card = c->TryGet()) engine::Destroy(card->gameObject());
    *c = {};
  }
}

// One claim at a time: a second press while the first is open does nothing, and the panel's close grants once.
void UpgradesController::Claim() {
  if (*m_Claiming || *m_Starting) return;
  GameDataManager* data = Data();
  if (data == nullptr) return;
  // Set only once there is a manager to ask, so the early return above can't leave a claim open.
  // From here a record read already under way ignores its answer.
  m_Claiming = true;
  SetState(STATE_LOADING);
  const engine::Ref<UpgradesController> self(this);
  const std::vector<std::string> keys = ProcessKeys();
  data->GetPlayerTitleData(keys, [self](const PlayFabCatalogAndInventoryManager::UserData& records) {
    UpgradesController* screen = self.TryGet();
    if (screen == nullptr) return;
    // The records are read again from the backend instead of being taken from what the screen last
    // showed.
    screen->fusingProcess = StoredRecord(records, screen->GET_FUSING_PROCESS_DATA_KEY());
    screen->upgradingProcess = StoredRecord(records, screen->GET_UPGRADING_PROCESS_DATA_KEY());
    // A screen without fusing ignores a stored fuse record, so it is neither shown nor granted.
    if (!screen->OffersFuse()) *screen->fusingProcess = std::nullopt;
    const std::optional<ItemHierarchyIDs>& shown =
        screen->upgradingProcess->has_value() ? *screen->upgradingProcess : *screen->fusingProcess;
    // Nothing is stored to claim, so the claim is closed before the refresh.
    if (!shown) {
      screen->m_Claiming = false;
      screen->RefreshState();
      return;
    }
    if (UIMergeItemsPanel* panel = screen->MergeItemPanel.TryGet()) {
      // The panel shows one merge, the upgrade first if both exist, yet HandleGrantingItems grants
      // both. The claim stays open until the panel closes; without a panel the grant starts at
      // once.
      panel->Setup(shown->item1, shown->item2, shown->result);
    } else {
      screen->HandleGrantingItems();
    }
  });
}

void UpgradesController::HandleGrantingItems() {
  // The panel's close event can arrive with no claim open, or while grants are still unanswered.
  // Both are ignored, so nothing is granted twice for one claim.
  if (!*m_Claiming || *m_GrantsPending > 0) return;
  GameDataManager* data = Data();
  if (data == nullptr) {
    FinishClaim(false);
    return;
  }
  SetState(STATE_LOADING);
  // Keys left from an earlier claim would otherwise count as granted in this one.
  m_GrantedKeys->clear();
  std::vector<std::pair<std::string, std::string>> grants;
  if (*fusingProcess) grants.emplace_back(GET_FUSING_PROCESS_DATA_KEY(), (*fusingProcess)->result);
  if (*upgradingProcess) grants.emplace_back(GET_UPGRADING_PROCESS_DATA_KEY(), (*upgradingProcess)->result);
  if (grants.empty()) {
    FinishClaim(false);
    return;
  }
  // The full count is set before the first request, so an answer that comes at once can't finish
  // the claim early. With two grants it goes from 2 to 1 to 0, and the last answer finishes.
  m_GrantsPending = static_cast<int>(grants.size());
  const engine::Ref<UpgradesController> self(this);
  for (const auto& [key, result] : grants) {
    data->GrantItem(result, [self, key](const CloudFunctionsManager::Answer& answer) {
      UpgradesController* screen = self.TryGet();
      if (screen == nullptr) return;
      // If one of two grants fails, the list holds the other key alone and FinishClaim still runs
      // with true.
      if (GrantSucceeded(answer)) screen->m_GrantedKeys->push_back(key);
      if (--*screen->m_GrantsPending == 0) screen->FinishClaim(!screen->m_GrantedKeys->empty());
    });
  }
}

// Only the records whose grant succeeded go; a failed one stays for the next claim.
void UpgradesController::FinishClaim(bool anyGranted) {
  fusingProcess = std::nullopt;
  upgradingProcess = std::nullopt;
  GameDataManager* data = Data();
  // With nothing granted the stored records are left alone, so the refresh can offer the claim
  // again.
  if (!anyGranted || data == nullptr) {
    m_Claiming = false;
    RefreshState();
    return;
  }
  const engine::Ref<UpgradesController> self(this);
  // The first argument, the values to write, is empty; the second lists the keys to remove.
  data->UpdatePlayerTitleData({}, *m_GrantedKeys, [self](bool success) {
    UpgradesController* screen = self.TryGet();
    if (screen == nullptr) return;
    // The fixed cards go only once their records are gone.
    if (success) screen->ClearSpawnedItems();
    // Cleared before the refresh, because the record callback in CheckUserDataProcesses drops its
    // answer while a claim is open.
    screen->m_Claiming = false;
    screen->RefreshState();
  });
}
