#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/settings/LootBoxDataObject.h"
#include "backend/Database.h"
#include "engine/core/NonSerialized.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/inventory/InventoryUIElementCore.h"
#include "menus/inventory/UIInventoryManagerBase.h"
#include "toolkit/routines/SequenceBuilder.h"

// One loot-box slot: the owned box in it, its unlock countdown on server time and the tap that starts or opens it.
class UI_LootBoxEntryAttributes : public InventoryUIElementBase<LootBoxDataObject> {
  ENGINE_TYPE(UI_LootBoxEntryAttributes, "UI_LootBoxEntryAttributes", InventoryUIElementBase<LootBoxDataObject>)

 public:
  static constexpr const char* STATE_START = "Start";
  static constexpr const char* STATE_LOADING = "Loading";
  static constexpr const char* STATE_TIMER_GEMS = "Timer_Gems";
  static constexpr const char* STATE_TIMER_RV = "Timer_RV";
  static constexpr const char* STATE_CLAIM = "Claim";
  static constexpr const char* STATE_UNAVAILABLE = "Unavailable";
  static constexpr const char* State_Waiting = "Waiting";

  UI_LootBoxEntryAttributes() = default;
  UI_LootBoxEntryAttributes(const UI_LootBoxEntryAttributes&) = default;

  bool m_IsFreeLootBox = false;
  engine::Ref<engine::Image> LootBoxIcon;
  std::vector<engine::Ref<engine::Text>> Label_Timers;
  engine::NonSerialized<bool> m_Initialized{false};
  engine::NonSerialized<bool> m_HasData{false};

  bool IsFreeLootBox() const { return m_IsFreeLootBox; }
  bool HasData() const { return *m_HasData; }
  bool IsUnlocked() override { return true; }
  bool IsOwned() override { return true; }

  // No record empties the slot.
  void Setup(const LootBoxDataObject* data);
  void HandleLootBoxIcon(const LootBoxDataObject* data);
  void OnClicked() override;
  void StartUnlockingContainer();
  void Claim();
  void SetState(const std::string& state) override;
  void RefreshState() override;
  void HandleTimerLogic();
  void RefreshTimerStartDateFromPlayerData(std::function<void()> callback);
  void DisplayTimer();
  void GlobalTimeManager_TimerStateChanged(bool valid);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::TimeSpan TimeLeft() const;
  void WriteTimers(const std::string& text);
};

// The loot-box screen: the oldest container first in its row of slots, the rest waiting behind it, the free box in
// its own slot, and bundles opened as soon as they are owned.
class UILootBoxInventoryManager : public UIInventoryManagerBase<UI_LootBoxEntryAttributes, LootBoxDataObject> {
  ENGINE_TYPE(UILootBoxInventoryManager, "UILootBoxInventoryManager",
              UIInventoryManagerBase<UI_LootBoxEntryAttributes, LootBoxDataObject>)

 public:
  UILootBoxInventoryManager() { AutoCheckDataOnEnable = false; }
  UILootBoxInventoryManager(const UILootBoxInventoryManager&) = default;

  std::vector<engine::Ref<UI_LootBoxEntryAttributes>> m_Entries;
  engine::Ref<UI_LootBoxEntryAttributes> m_FreeEntry;

  void OnEnable() override;
  void OnDisable() override;
  Records GetDataLogic() override;
  void SubscribeEvents() override;
  void UnsubscribeEvents() override;
  void OnEntriesDataChanged(const Records& datas) override;
  void InventoryData_OnResultFetched(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                     bool success);
  void HandleWaitedLootBoxes(const std::vector<LootBoxDataObject>& boxes);
  void HandleFreeLootBoxes(const std::vector<LootBoxDataObject>& boxes);
  void HandleBundleLootBoxes(const std::vector<LootBoxDataObject>& boxes);
  // Bound to a purchase's success: the inventory from the purchase answer is read 15 frames later.
  void HandleSuccessfulPurchase();

 private:
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_Load;
};
