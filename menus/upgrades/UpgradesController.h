#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/seams/MenuEvents.h"
#include "app/settings/ItemDataBase.h"
#include "app/settings/ItemHierarchyIDs.h"
#include "app/settings/ItemsHierarchy.h"
#include "backend/Database.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "menus/dragdrop/DropAreas.h"
#include "menus/inventory/MatchmakingInventoryItemsSpawner.h"
#include "menus/states/DynamicStatesBase.h"
#include "toolkit/singletons/MonoSingleton.h"

// The result panel of a claimed process: both inputs and the result, tinted in the result's class colour.
class UIMergeItemsPanel : public engine::Behaviour {
  ENGINE_TYPE(UIMergeItemsPanel, "UIMergeItemsPanel", engine::Behaviour)

 public:
  UIMergeItemsPanel() = default;
  UIMergeItemsPanel(const UIMergeItemsPanel&) = default;

  engine::Ref<UISimplifiedItem> LeftItem;
  engine::Ref<UISimplifiedItem> RightItem;
  engine::Ref<UISimplifiedItem> ResultItem;
  // Each keeps its own alpha.
  std::vector<engine::Ref<engine::Graphic>> ColoredUIElements;
  engine::Event<> OnOpenPanel{engine::startsWithEmptyHandler};
  engine::Event<> OnClosePanel{engine::startsWithEmptyHandler};

  void Setup(const std::string& leftItemID, const std::string& rightItemID, const std::string& resultItemID);
  void UI_Close();
};

// Sits with the merge screen; holds nothing.
class UpgradesManager : public MonoSingleton<UpgradesManager> {
  ENGINE_TYPE(UpgradesManager, "UpgradesManager", MonoSingleton<UpgradesManager>)

 public:
  UpgradesManager() = default;
  UpgradesManager(const UpgradesManager&) = default;
};

// A merge screen: two drop slots whose pair, when a recipe knows it, starts a timed upgrade or fuse bought with
// virtual currency. The record of a running process lives in per-player data; the screen reads it back, fixes the
// two input cards in the slots, counts down on server time and, once the process item has run out, grants the
// result through the backend, which checks the record and the spent process item itself.
class UpgradesController : public DynamicStatesBase, public UpgradesControllerEvents {
  ENGINE_TYPE_INFO(UpgradesController, "UpgradesController", DynamicStatesBase)

 public:
  static constexpr const char* STATE_IDLE = "Idle";
  static constexpr const char* STATE_UNAVAILABLE = "Unavailable";
  static constexpr const char* STATE_FUSE = "Fuse";
  static constexpr const char* STATE_UPGRADE = "Upgrade";
  static constexpr const char* STATE_LOADING = "Loading";
  static constexpr const char* STATE_CLAIM = "Claim";
  static constexpr const char* STATE_FUSE_TIMER = "Fuse Timer";
  static constexpr const char* STATE_UPGRADE_TIMER = "Upgrade Timer";
  static constexpr const char* kEmptySlotsError =
      "Something went wrong! some slots are empty and you're trying to upgrade!";

  using TwoItems = engine::Event<std::string, std::string>;

  engine::Ref<UIDroppableAreaController> slot1;
  engine::Ref<UIDroppableAreaController> slot2;
  std::vector<engine::Ref<engine::Text>> Label_FuseGemPrices;
  std::vector<engine::Ref<engine::Text>> Label_UpgradeGemPrices;
  std::vector<engine::Ref<engine::Text>> Label_FuseTimers;
  std::vector<engine::Ref<engine::Text>> Label_UpgradeTimers;
  engine::Ref<UIMergeItemsPanel> MergeItemPanel;
  // The template of the cards fixed in the slots while a process runs.
  engine::Ref<engine::GameObject> CardPrefab;


  engine::NonSerialized<engine::Ref<InventoryUIElementCore>> component1;
  engine::NonSerialized<engine::Ref<InventoryUIElementCore>> component2;
  engine::NonSerialized<std::optional<ItemHierarchyIDs>> fusingProcess;
  engine::NonSerialized<std::optional<ItemHierarchyIDs>> upgradingProcess;

  virtual std::string GET_FUSING_PROCESS_DATA_KEY() const = 0;
  virtual std::string GET_UPGRADING_PROCESS_DATA_KEY() const = 0;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetState(const std::string& state) override;
  void RefreshState() override { CheckUserDataProcesses(); }

  void OnSlotStateChanged(engine::Ref<UIDroppableAreaController> controller, engine::Ref<DraggableUI> draggedSlot,
                          UIDroppableAreaController::State oldState, UIDroppableAreaController::State newState);
  bool ProcessUtilities(const engine::Ref<UIDroppableAreaController>& controller);
  bool ProcessWeapons(const engine::Ref<UIDroppableAreaController>& controller);

  // The start buttons; `currency` is "CN" or "GM".
  virtual void UI_Fuse(const std::string& currency);
  virtual void UI_Upgrade(const std::string& currency);
  // The same starts, also announcing the pair for analytics.
  void FuseWeapon(const std::string& currency);
  void UpgradeWeapon(const std::string& currency);
  void UI_Claim() { Claim(); }
  virtual void Claim();

  void CheckUserDataProcesses();
  void INVOKE_UpdateTimeLeft();
  void ClearSpawnedItems();
  void GlobalTimeManager_TimerStateChanged(bool valid);

  // A record write that failed after its purchase, kept until the backend has stored it.
  bool HasUnsavedRecord() const { return m_UnsavedRecord->has_value(); }
  // Whether the merge panel's close will grant a claimed result.
  bool IsClaiming() const { return *m_Claiming; }

  // The process item a pair of `level` buys: the kind's process items in catalog order, at level - 1.
  const LevelItemDataBase* ProcessItemForLevel(std::int32_t level) const;

 protected:
  UpgradesController() = default;
  UpgradesController(const UpgradesController&) = default;

  // The kind of item this screen merges.
  virtual ItemsHierarchy::ItemType Kind() const = 0;
  // The record keys this screen reads back, counts down and claims.
  virtual std::vector<std::string> ProcessKeys() const = 0;
  // The currency of the shown prices.
  virtual const char* PriceCurrency() const = 0;
  virtual bool OffersFuse() const { return true; }
  virtual std::vector<const LevelItemDataBase*> ProcessItems(const Tarnvale::DataManagement::MainCatalogue&) const = 0;
  // The owned process item of the kind; null without one.
  virtual const LevelItemDataBase* OwnedProcessItem(const Tarnvale::DataManagement::InventoryData&) const = 0;
  virtual bool OwnsProcessItem(const Tarnvale::DataManagement::InventoryData&) const = 0;
  // Fills a spawned card from the catalog record of `itemID`; false when the catalog has none.
  virtual bool SetupSpawnedCard(InventoryUIElementCore& card, const std::string& itemID) = 0;
  // The state of the screen's timer for a running record of `key`.
  std::string TimerStateFor(const std::string& key) const;
  virtual void OnProcessStateFound(const std::string&, bool /*timerEntered*/) {}

  void ConsumeItemsAndGrantProcess(const ItemHierarchyIDs& process, const LevelItemDataBase& item1Data,
                                   const LevelItemDataBase& item2Data, const std::string& currency,
                                   const std::string& processPlayerDataKey, const LevelItemDataBase& processItem,
                                   TwoItems* announce = nullptr);
  void ConsumeItem1And2(const std::string& instance1, const std::string& instance2,
                        std::function<void(bool)> callback);
  void PurchaseProcess(const std::string& processDataKey, const std::string& currency,
                       const ItemHierarchyIDs& process, const std::string& processItemID, int price);
  bool SpawnItemsFromProcessData(const ItemHierarchyIDs& process);
  void SetSpawnedCardsState(const std::string& state);

 private:
  void BeginProcess(const std::string& key, const std::string& currency, TwoItems* announce);
  void StoreRecord();
  void HandleGrantingItems();
  void FinishClaim(bool anyGranted);
  engine::TimeSpan TimeLeft() const;
  void WriteTimers(const std::string& text);
  void ProcessSlotState(const engine::Ref<DraggableUI>& draggedSlot, UIDroppableAreaController::State oldState,
                        UIDroppableAreaController::State newState);
  bool ProcessKind(const engine::Ref<UIDroppableAreaController>& controller, ItemsHierarchy::ItemType kind);
  engine::Ref<InventoryUIElementCore> SpawnCard(const engine::Ref<UIDroppableAreaController>& slot,
                                                const std::string& itemID);

  struct UnsavedRecord {
    std::string key;
    std::string json;
  };
  engine::NonSerialized<bool> m_Starting{false};
  engine::NonSerialized<bool> m_Claiming{false};
  engine::NonSerialized<std::optional<UnsavedRecord>> m_UnsavedRecord;
  engine::NonSerialized<int> m_GrantsPending{0};
  engine::NonSerialized<std::vector<std::string>> m_GrantedKeys;
};
