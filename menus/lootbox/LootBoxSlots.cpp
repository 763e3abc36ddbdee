/*
 * Runs the loot-box slots and the screen that deals owned boxes into them. The screen splits the
 * inventory by words in the item id into timed containers, free boxes and bundles, then hands
 * records to the slots through Setup. A slot is a small state machine: RefreshState shows Loading,
 * fetches the stored unlock start for a timed box, and HandleTimerLogic picks Start, a timer or
 * Claim. While a timer runs, DisplayTimer calls itself once a second and returns to RefreshState
 * at zero. Answers arrive later, so callbacks hold a Ref and check that the slot still exists.
 */
#include "menus/lootbox/LootBoxSlots.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/settings/InventoryItemsContainer.h"
#include "app/time/GlobalTimeManager.h"
#include "menus/inventory/InventoryCaches.h"
#include "menus/lootbox/LootBoxClaims.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

// Null until the manager is initialized, or when its object is gone; callers treat both as not
// ready.
GameDataManager* LootEconomy() {
  return GameDataManager::IsInitialized() ? GameDataManager::Instance().TryGet() : nullptr;
}

LootBoxClaimManager* ClaimManager() {
  return LootBoxClaimManager::IsInitialized() ? LootBoxClaimManager::Instance().TryGet() : nullptr;
}

bool Contains(const std::string& id, const char* part) { return id.find(part) != std::string::npos; }

}  // namespace

// Subscribed from Start to OnDestroy, so a disabled slot still hears the event; the handler's
// state test decides whether it writes.
void UI_LootBoxEntryAttributes::Start() {
  GlobalTimeManager::TimerStateChanged->Subscribe(this, &UI_LootBoxEntryAttributes::GlobalTimeManager_TimerStateChanged);
}

void UI_LootBoxEntryAttributes::OnDestroy() {
  GlobalTimeManager::TimerStateChanged->Unsubscribe(this,
                                                    &UI_LootBoxEntryAttributes::GlobalTimeManager_TimerStateChanged);
}

void UI_LootBoxEntryAttributes::OnDisable() { CancelInvoke(&UI_LootBoxEntryAttributes::DisplayTimer); }

// The record is copied, so the caller's pointer need not outlive the call. The flag and the copy
// must be set before RefreshState, which reads both.
void UI_LootBoxEntryAttributes::Setup(const LootBoxDataObject* data) {
  m_Initialized = true;
  m_HasData = data != nullptr;
  m_Data = data != nullptr ? *data : LootBoxDataObject();
  HandleLootBoxIcon(data);
  RefreshState();
}

void UI_LootBoxEntryAttributes::HandleLootBoxIcon(const LootBoxDataObject* data) {
  if (!LootBoxIcon) return;
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  const engine::Ref<InventoryItem> box =
      data != nullptr && items ? items->GetLootBox(data->itemID) : engine::Ref<InventoryItem>();
  // A record whose item is not found leaves the icon as it was; an empty slot clears the sprite
  // and sets alpha to 0 so that nothing is drawn.
  if (box) {
    LootBoxIcon->sprite = SpriteId(box->itemIcon);
    LootBoxIcon->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  } else if (data == nullptr) {
    LootBoxIcon->sprite.clear();
    LootBoxIcon->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
  }
}

void UI_LootBoxEntryAttributes::SetState(const std::string& state) {
  InventoryUIElementBase<LootBoxDataObject>::SetState(state);
  // Start has no running countdown, so the unlock time is written once here.
  if (state == STATE_START) {
    WriteTimers(HalvernTools::ExtensionMethods::ToTimerFormat(m_Data.GetUnlockTimer(m_IsFreeLootBox)));
  }
}

void UI_LootBoxEntryAttributes::RefreshState() {
  if (!*m_HasData) {
    SetState(STATE_UNAVAILABLE);
    return;
  }
  // A waiting slot stays as it is until someone sets another state first, as HandleWaitedLootBoxes
  // does with Loading.
  if (m_CurrentState == State_Waiting) return;
  SetState(STATE_LOADING);
  // A free slot needs no stored start time, since HandleTimerLogic does not ask for one, and so
  // skips the request.
  if (m_IsFreeLootBox) {
    HandleTimerLogic();
    return;
  }
  const engine::Ref<UI_LootBoxEntryAttributes> self(this);
  RefreshTimerStartDateFromPlayerData([self] {
    if (UI_LootBoxEntryAttributes* card = self.TryGet()) card->HandleTimerLogic();
  });
}

// Reads the unlock start stored under a key prefix plus the item's instance id, then runs the
// callback. Without a data manager the callback runs at once on the data already held. If the slot
// is gone or holds another box when the answer comes, the callback is dropped, because that box
// has its own refresh.
void UI_LootBoxEntryAttributes::RefreshTimerStartDateFromPlayerData(std::function<void()> callback) {
  if (!callback) callback = [] {};
  GameDataManager* data = LootEconomy();
  if (data == nullptr) {
    callback();
    return;
  }
  const std::string key = std::string(LootBoxDataObject::UnlockStartTimePlayerTitleDataKey) + m_Data.itemInstanceID;
  const std::string instance = m_Data.itemInstanceID;
  const engine::Ref<UI_LootBoxEntryAttributes> self(this);
  data->GetPlayerTitleData({key}, [self, key, instance, callback](const auto& records) {
    UI_LootBoxEntryAttributes* card = self.TryGet();
    // The slot may hold another box by the time the answer comes.
    if (card == nullptr || card->m_Data.itemInstanceID != instance) return;
    auto it = records.find(key);
    // A missing key leaves the start time in the record untouched.
    if (it != records.end()) {
      std::int64_t ticks = 0;
      const std::string& v = it->second.Value;
      // Text that does not begin with a number counts as 0, and 0 clears the start time, which
      // brings the slot back to Start. Other values are read as UTC file time.
      if (std::from_chars(v.data(), v.data() + v.size(), ticks).ec != std::errc()) ticks = 0;
      if (ticks == 0) {
        card->m_Data.UnlockProcessStartTime(std::nullopt);
      } else if (!card->m_IsFreeLootBox) {
        card->m_Data.UnlockProcessStartTime(engine::DateTime::FromFileTimeUtc(ticks));
      }
    }
    callback();
  });
}

engine::TimeSpan UI_LootBoxEntryAttributes::TimeLeft() const { return m_Data.GetUnlockTimer(m_IsFreeLootBox); }

// Picks the state from the data held: a timed box without a start time gets Start, time left above
// zero gets a timer, and the rest gets Claim. A free slot skips the first test and so goes
// straight to its timer or to Claim.
void UI_LootBoxEntryAttributes::HandleTimerLogic() {
  if (!m_IsFreeLootBox && !m_Data.UnlockProcessStartTime()) {
    SetState(STATE_START);
    return;
  }
  if (TimeLeft().TotalSeconds() > 0.0) {
    SetState(m_IsFreeLootBox ? STATE_TIMER_RV : STATE_TIMER_GEMS);
    DisplayTimer();
    return;
  }
  SetState(STATE_CLAIM);
}

void UI_LootBoxEntryAttributes::DisplayTimer() {
  // Cancelling first keeps a single tick pending, even when this is called directly while one is
  // already scheduled.
  CancelInvoke(&UI_LootBoxEntryAttributes::DisplayTimer);
  // Without server time the labels keep their text, such as "Offline", and the check repeats a
  // second later.
  if (*GlobalTimeManager::serverTimeDownloaded) {
    const engine::TimeSpan left = TimeLeft();
    if (left.TotalSeconds() <= 0.0) {
      // The countdown ends here without scheduling another tick; the refresh reads the start time
      // again before Claim is shown.
      RefreshState();
      return;
    }
    WriteTimers(HalvernTools::ExtensionMethods::ToTimerFormat(left));
  }
  Invoke(&UI_LootBoxEntryAttributes::DisplayTimer, 1.0f);
}

void UI_LootBoxEntryAttributes::WriteTimers(const std::string& text) {
  for (const auto& t : Label_Timers) CardVisuals::SetText(t, text);
}

void UI_LootBoxEntryAttributes::GlobalTimeManager_TimerStateChanged(bool valid) {
  if (m_CurrentState != STATE_TIMER_GEMS && m_CurrentState != STATE_TIMER_RV) return;
  WriteTimers(valid ? "Reconnecting" : "Offline");
}

// Taps act in two states. Both actions switch to Loading first, so a second tap during the request
// does nothing.
void UI_LootBoxEntryAttributes::OnClicked() {
  if (!*m_Initialized) return;
  if (m_CurrentState == STATE_START) {
    StartUnlockingContainer();
  } else if (m_CurrentState == STATE_CLAIM) {
    Claim();
  }
}

void UI_LootBoxEntryAttributes::StartUnlockingContainer() {
  LootBoxClaimManager* manager = ClaimManager();
  if (manager == nullptr) return;
  SetState(STATE_LOADING);
  const engine::Ref<UI_LootBoxEntryAttributes> self(this);
  // The result flag is ignored: success or failure, the refresh reads the stored start time and
  // shows what it finds.
  manager->StartUnlockingContainer(m_Data.itemInstanceID, self, [self](bool) {
    if (UI_LootBoxEntryAttributes* card = self.TryGet()) card->RefreshState();
  });
}

void UI_LootBoxEntryAttributes::Claim() {
  LootBoxClaimManager* manager = ClaimManager();
  if (manager == nullptr) return;
  SetState(STATE_LOADING);
  manager->Claim(engine::Ref<UI_LootBoxEntryAttributes>(this), m_Data,
                 m_IsFreeLootBox ? LootBoxClaimManager::LootBoxType::Free : LootBoxClaimManager::LootBoxType::Container);
}

void UILootBoxInventoryManager::OnEnable() {
  UIInventoryManagerBase::OnEnable();
  const engine::Ref<UILootBoxInventoryManager> self(this);
  // The data manager may not exist yet when the screen opens, so the first fill waits for it. The
  // sequence is kept so that OnDisable can stop the wait.
  m_Load = HalvernTools::SequenceBuilder::Sequence()
               ->WaitUntil([] { return LootEconomy() != nullptr; })
               ->Append([self] {
                 if (UILootBoxInventoryManager* screen = self.TryGet()) screen->UpdateEntriesData(screen->GetDataLogic());
               })
               ->Run();
}

void UILootBoxInventoryManager::OnDisable() {
  UIInventoryManagerBase::OnDisable();
  if (*m_Load) (*m_Load)->Destroy();
  m_Load = nullptr;
}

UILootBoxInventoryManager::Records UILootBoxInventoryManager::GetDataLogic() {
  const auto inventory = InventoryCaches::Inventory();
  // No inventory yet gives no value, which differs from an inventory without boxes;
  // OnEntriesDataChanged shows both as empty slots.
  if (!inventory) return std::nullopt;
  return inventory->allLootBoxInInventory;
}

void UILootBoxInventoryManager::SubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(
      this, &UILootBoxInventoryManager::InventoryData_OnResultFetched);
}

void UILootBoxInventoryManager::UnsubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(
      this, &UILootBoxInventoryManager::InventoryData_OnResultFetched);
}

void UILootBoxInventoryManager::InventoryData_OnResultFetched(
    const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool) {
  // The event is shared by the databases, so results of other types are dropped here.
  if (dynamic_cast<const Tarnvale::DataManagement::InventoryData*>(database.get()) == nullptr) return;
  UpdateEntriesData(GetDataLogic());
}

// This sequence is not kept in m_Load, so OnDisable does not stop it; the Ref test covers a screen
// destroyed during the wait.
void UILootBoxInventoryManager::HandleSuccessfulPurchase() {
  const engine::Ref<UILootBoxInventoryManager> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(15)
      ->Append([self] {
        if (UILootBoxInventoryManager* screen = self.TryGet()) screen->UpdateEntriesData(screen->GetDataLogic());
      })
      ->Run();
}

void UILootBoxInventoryManager::OnEntriesDataChanged(const Records& datas) {
  // Emptying the cards first also takes them out of Waiting, so boxes that are gone leave nothing
  // behind.
  for (const auto& card : *Components) {
    if (UI_LootBoxEntryAttributes* c = card.TryGet()) c->Setup(nullptr);
  }
  std::vector<LootBoxDataObject> boxes = datas.value_or(std::vector<LootBoxDataObject>{});
  std::stable_sort(boxes.begin(), boxes.end(), [](const LootBoxDataObject& a, const LootBoxDataObject& b) {
    return a.itemClass().index < b.itemClass().index;
  });
  std::vector<LootBoxDataObject> waited;
  std::vector<LootBoxDataObject> free;
  std::vector<LootBoxDataObject> bundles;
  for (const LootBoxDataObject& box : boxes) {
    // The two tests are independent. An id with "container" and "free" goes to the free slot, one
    // with "container" alone to the row, and one with neither "container" nor "bundle" is not
    // shown.
    if (Contains(box.itemID, "bundle")) bundles.push_back(box);
    if (!Contains(box.itemID, "container")) continue;
    (Contains(box.itemID, "free") ? free : waited).push_back(box);
  }
  HandleWaitedLootBoxes(waited);
  HandleFreeLootBoxes(free);
  HandleBundleLootBoxes(bundles);
}

void UILootBoxInventoryManager::HandleWaitedLootBoxes(const std::vector<LootBoxDataObject>& boxes) {
  std::vector<LootBoxDataObject> ordered = boxes;
  // This second sort puts the oldest purchase first; being stable, it keeps the class order for
  // equal dates.
  std::stable_sort(ordered.begin(), ordered.end(), [](const LootBoxDataObject& a, const LootBoxDataObject& b) {
    return a.purchaseDate < b.purchaseDate;
  });
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    UI_LootBoxEntryAttributes* card = m_Entries[i].TryGet();
    if (card == nullptr) continue;
    // With three boxes and four slots, slot 0 refreshes, slots 1 and 2 wait and slot 3 becomes
    // unavailable. Boxes beyond the last slot are not shown.
    const LootBoxDataObject* record = i < ordered.size() ? &ordered[i] : nullptr;
    // Loading clears an earlier Waiting, which would stop RefreshState for the box that has moved
    // to the front. Waiting must be set before Setup, because Setup refreshes at once.
    card->SetState(UI_LootBoxEntryAttributes::STATE_LOADING);
    if (i != 0 && record != nullptr) card->SetState(UI_LootBoxEntryAttributes::State_Waiting);
    card->Setup(record);
  }
}

void UILootBoxInventoryManager::HandleFreeLootBoxes(const std::vector<LootBoxDataObject>& boxes) {
  UI_LootBoxEntryAttributes* card = m_FreeEntry.TryGet();
  if (boxes.empty() || card == nullptr) {
    if (card != nullptr) card->Setup(nullptr);
    return;
  }
  card->SetState(UI_LootBoxEntryAttributes::STATE_LOADING);
  // One free box is shown; as the list arrives sorted by class, it is the one with the lowest
  // class index.
  card->Setup(&boxes.front());
}

void UILootBoxInventoryManager::HandleBundleLootBoxes(const std::vector<LootBoxDataObject>& boxes) {
  LootBoxClaimManager* manager = ClaimManager();
  if (manager == nullptr) return;
  // A bundle has no slot, so the card passed is empty.
  for (const LootBoxDataObject& box : boxes) manager->Claim({}, box, LootBoxClaimManager::LootBoxType::Bundle);
}
