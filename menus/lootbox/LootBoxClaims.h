#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "app/settings/LootBoxDataObject.h"
#include "backend/Database.h"
#include "services/backend/BackendJson.h"
#include "combat/presentation/LootBoxAttributes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/routines/SequenceBuilder.h"
#include "toolkit/singletons/MonoSingleton.h"

class UI_LootBoxEntryAttributes;

// One reward line of a reveal.
struct MiniItemDataBase {
  engine::Ref<engine::Sprite> Icon;
  engine::Ref<engine::Sprite> Background;  // none: the template's own stays
  std::string Text;
};

// One reveal waiting for the panel: which box model to show and what came out.
struct LootBoxClaimQueueEntry {
  InventoryItemID ID;
  std::vector<MiniItemDataBase> MiniItems;
};

// One shown reward line.
class MiniItemBase : public engine::Behaviour {
  ENGINE_TYPE(MiniItemBase, "MiniItemBase", engine::Behaviour)

 public:
  MiniItemBase() = default;
  MiniItemBase(const MiniItemBase&) = default;

  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Image> Background;
  engine::Ref<engine::Text> LabelText;

  void Setup(const MiniItemDataBase& line);
};

// The one place that talks to the backend about loot boxes: keeps a free box in the inventory, records unlock
// starts, opens containers and bundles and hands what came out to the reveal panel. What a box gives is the
// backend's to decide; the client only shows the answer.
class LootBoxClaimManager : public MonoSingleton<LootBoxClaimManager> {
  ENGINE_TYPE(LootBoxClaimManager, "LootBoxClaimManager", MonoSingleton<LootBoxClaimManager>)

 public:
  enum class LootBoxType : std::int32_t { Free = 0, Container = 1, Bundle = 2 };
  using Done = std::function<void(bool)>;

  // Refused free-box grants in a row after which inventory notices stop asking until a box arrives.
  static constexpr int kMaxFreeBoxAttempts = 3;

  LootBoxClaimManager() = default;
  LootBoxClaimManager(const LootBoxClaimManager&) = default;

  void OnEnable() override;
  void OnDisable() override;

  void Claim(const engine::Ref<UI_LootBoxEntryAttributes>& attributes, const LootBoxDataObject& data,
             LootBoxType type);
  // Records the start once server time is known; the card's record gets the start when the write succeeds.
  void StartUnlockingContainer(const std::string& itemInstanceID, const engine::Ref<UI_LootBoxEntryAttributes>& card,
                               Done callback);
  void HandleFreeLootBox(const Tarnvale::DataManagement::InventoryData& inventory);
  void GrantFreeLootBox();
  void FeedClaimedItemsToPanel(const std::string& lootboxItemID, std::vector<MiniItemDataBase> lines);
  static engine::Ref<engine::Sprite> GetItemBackGroundSpriteImage(const ItemDataBase* record);

  bool FreeBoxRequestInFlight() const { return *m_FreeGrantInFlight; }

 private:
  struct PendingUnlock {
    std::string itemInstanceID;
    engine::Ref<UI_LootBoxEntryAttributes> card;
    Done callback;
  };

  void OnDatabase(const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success);
  void HandleContainerClaim(const engine::Ref<UI_LootBoxEntryAttributes>& attributes, const LootBoxDataObject& data,
                            std::function<void(bool)> callback);
  void HandleBundleClaim(const LootBoxDataObject& data);
  void StartPendingUnlocks();
  void WriteUnlockStart(PendingUnlock pending);
  static void AddCurrencyLines(const services::backend::json::Dict<std::uint32_t>& currencies,
                               std::vector<MiniItemDataBase>& lines);

  engine::NonSerialized<bool> m_FreeGrantInFlight{false};
  engine::NonSerialized<int> m_FreeGrantRefusals{0};
  engine::NonSerialized<std::vector<PendingUnlock>> m_PendingUnlocks;
  // Bundles being opened or opened: an inventory rebuilt before the next read still lists them.
  engine::NonSerialized<std::set<std::string>> m_ClaimedBundles;
};

// The reveal: one box at a time, opened by the first tap, dismissed by the second, the next shown a moment later.
class LootBoxUIClaimPanelController : public MonoSingleton<LootBoxUIClaimPanelController> {
  ENGINE_TYPE(LootBoxUIClaimPanelController, "LootBoxUIClaimPanelController",
              MonoSingleton<LootBoxUIClaimPanelController>)

 public:
  LootBoxUIClaimPanelController() = default;
  LootBoxUIClaimPanelController(const LootBoxUIClaimPanelController&) = default;

  float m_QueueDelay = 0.25f;
  engine::Ref<engine::GameObject> m_LootboxClaimPanel;
  engine::Ref<MiniItemBase> m_MiniItemPrefab;
  engine::Ref<engine::Transform> m_MiniItemParent;
  engine::Ref<engine::GameObject> m_LootBoxesParent;
  engine::Ref<engine::Animator> ClaimUIAnimator;
  engine::NonSerialized<std::vector<engine::Ref<MiniItemBase>>> m_Entries;
  engine::NonSerialized<engine::Ref<LootBoxAttributes>> m_SpawnedLootBox;
  engine::NonSerialized<std::deque<LootBoxClaimQueueEntry>> m_Queue;
  engine::NonSerialized<bool> m_TapToOpenPerformed{false};

  inline static engine::PerContext<engine::Event<>> OnLootBoxClaimPanelShown{
      engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> OnLootBoxClaimPanelHidden{
      engine::Event<>(engine::startsWithEmptyHandler)};

  void ShowClaimPanel(LootBoxClaimQueueEntry entry);
  void Show(const LootBoxClaimQueueEntry& entry);
  void HandleLootBoxSpawning(const LootBoxClaimQueueEntry& entry);
  void HideClaimPanel();
  void UI_PressClaim() { HideClaimPanel(); }

  bool IsShowing() const { return m_LootboxClaimPanel && m_LootboxClaimPanel->activeSelf(); }

 private:
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_Next;
};
