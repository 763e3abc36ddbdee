#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/seams/MenuEvents.h"
#include "app/settings/ItemDataBase.h"
#include "combat/weapons/WeaponController.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/dragdrop/DraggableUI.h"
#include "menus/inventory/InventoryUIElementCore.h"
#include "menus/inventory/UIInventoryManagerBase.h"

namespace Tarnvale::DataManagement {
class Database;
}

// A utility card: picture, rarity, level and uses. A tap makes it the loadout's one utility; it drags as copies
// like a weapon card. The look of each state comes from its named state's objects alone.
class UI_UtilityEntryAttributes : public InventoryUIElementBase<UtilityDataObject>, public UI_UtilityEntryEvents {
  ENGINE_TYPE(UI_UtilityEntryAttributes, "UI_UtilityEntryAttributes", InventoryUIElementBase<UtilityDataObject>)

 public:
  UI_UtilityEntryAttributes() = default;
  UI_UtilityEntryAttributes(const UI_UtilityEntryAttributes&) = default;

  // Every started utility card that is not destroyed, of any screen.
  inline static engine::PerContext<std::vector<engine::Ref<UI_UtilityEntryAttributes>>> entries;

  engine::Ref<engine::Animator> Animator;
  engine::Ref<engine::Image> RarityImageBackground;
  engine::Ref<engine::Image> GradientBackground;
  engine::Ref<engine::Image> UtilityImage;
  engine::Ref<engine::Text> RarityText;
  engine::Ref<engine::Text> QuantityText;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::GameObject> multiStackVisual;
  bool m_Initialized = false;
  engine::NonSerialized<engine::Ref<engine::CanvasGroup>> m_CanvasGroup;
  // Frozen (the matchmaking loadout): such a card keeps its look when another card is tapped.
  engine::NonSerialized<bool> m_InteractionDisabled{false};

  void Setup(const UtilityDataObject& weaponData);
  void Setup(const engine::Ref<WeaponController>& controller);
  bool IsOwned() override;
  bool IsUnlocked() override;
  void RefreshState() override;
  void OnClicked() override;
  void UpdateQuantityText(int quantity);
  void DisableInteraction();
  void EnableInteraction();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnCopyChanged(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy);
  void OnCopyCreated(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy);
};

// The utilities screen: the player's utilities or the whole catalogue in two rows. After each good inventory read
// it clears a saved utility the player no longer holds with uses left.
class UIUtilitiesInventoryManager : public UIInventoryManagerBase<UI_UtilityEntryAttributes, UtilityDataObject> {
  ENGINE_TYPE(UIUtilitiesInventoryManager, "UIUtilitiesInventoryManager",
              UIInventoryManagerBase<UI_UtilityEntryAttributes, UtilityDataObject>)

 public:
  enum class Tab { Owned = 0, All = 1 };

  UIUtilitiesInventoryManager() = default;
  UIUtilitiesInventoryManager(const UIUtilitiesInventoryManager&) = default;

  std::string DraggableControllerKey;
  Tab m_CurrentTab = Tab::Owned;

  Records GetDataLogic() override;
  void SubscribeEvents() override;
  void UnsubscribeEvents() override;
  void OnEntriesDataChanged(const Records& datas) override;
  void UI_SetTab(int index);
  void InventoryData_OnResultFetched(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                     bool success);

  static void CheckSavedUtility(const std::vector<UtilityDataObject>& utilities);
};
