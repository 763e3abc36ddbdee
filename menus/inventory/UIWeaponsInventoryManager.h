#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/seams/MenuEvents.h"
#include "app/settings/WeaponDataObject.h"
#include "combat/weapons/WeaponController.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/dragdrop/DraggableUI.h"
#include "menus/inventory/InventoryUIElementCore.h"
#include "menus/inventory/UIInventoryManagerBase.h"

namespace Tarnvale::DataManagement {
class Database;
}

// One stat as a bar of steps (1 to 5).
class WeaponStatController : public engine::Behaviour {
  ENGINE_TYPE(WeaponStatController, "WeaponStatController", engine::Behaviour)

 public:
  WeaponStatController() = default;
  WeaponStatController(const WeaponStatController&) = default;

  std::vector<engine::Ref<engine::Image>> fillBars;
  std::string filled;
  std::string unfilled;

  void SetFill(int amount);
  // The bars lit when `amount` so far: the last SetFill.
  int Filled() const { return *m_Filled; }

 private:
  engine::NonSerialized<int> m_Filled{0};
};

// A weapon card: picture, rarity, level, uses, bullets per shot, burst and four stat bars. A tap fills the two
// weapon slots of the save record; the card drags as copies, one per use left.
class UI_WeaponEntryAttributes : public InventoryUIElementBase<WeaponDataObject>, public UI_WeaponEntryEvents {
  ENGINE_TYPE(UI_WeaponEntryAttributes, "UI_WeaponEntryAttributes", InventoryUIElementBase<WeaponDataObject>)

 public:
  UI_WeaponEntryAttributes() = default;
  UI_WeaponEntryAttributes(const UI_WeaponEntryAttributes&) = default;

  engine::Ref<engine::Animator> Animator;
  engine::Ref<engine::Image> RarityImageBackground;
  engine::Ref<engine::Image> GradientBackground;
  engine::Ref<engine::Image> WeaponImage;
  engine::Ref<engine::Text> QuantityText;
  engine::Ref<engine::Text> SpreadCountText;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> LockedText;
  engine::Ref<engine::Text> SelectedText;
  engine::Ref<engine::Text> RarityText;
  engine::Ref<engine::GameObject> burstIconPrefab;
  engine::Ref<engine::GameObject> multiStackVisual;
  engine::NonSerialized<std::vector<engine::Ref<engine::GameObject>>> m_BurstIcons;
  engine::Ref<WeaponStatController> FireRateStat;
  engine::Ref<WeaponStatController> ReloadRateStat;
  engine::Ref<WeaponStatController> RangeRateStat;
  engine::Ref<WeaponStatController> AccuracyRateStat;
  engine::NonSerialized<engine::Ref<engine::CanvasGroup>> m_CanvasGroup;
  // Set by Setup and carried by a dragged copy.
  bool m_Initialized = false;
  engine::NonSerialized<bool> m_InfoToggled{false};

  void Setup(const WeaponDataObject& weaponData);
  void Setup(const engine::Ref<WeaponController>& controller);
  bool IsOwned() override;
  bool IsUnlocked() override;
  void RefreshState() override;
  void SetState(const std::string& state) override;
  void OnClicked() override;
  void UpdateQuantityText(int quantity);
  void UI_ToggleInfo();
  void DisableInteraction();
  void EnableInteraction();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::CanvasGroup* Group();
  void FillStats();
  void OnSlotChanged(InventoryItemID id);
  void OnCopyChanged(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy);
  void OnCopyCreated(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy);
};

// The weapons screen: the player's weapons or the whole catalogue in two rows. After each good inventory read it
// repairs the two saved weapon slots.
class UIWeaponsInventoryManager : public UIInventoryManagerBase<UI_WeaponEntryAttributes, WeaponDataObject> {
  ENGINE_TYPE(UIWeaponsInventoryManager, "UIWeaponsInventoryManager",
              UIInventoryManagerBase<UI_WeaponEntryAttributes, WeaponDataObject>)

 public:
  enum class Tab { Mine = 0, All = 1 };

  UIWeaponsInventoryManager() = default;
  UIWeaponsInventoryManager(const UIWeaponsInventoryManager&) = default;

  std::string DraggableControllerKey;
  Tab m_CurrentTab = Tab::Mine;

  Records GetDataLogic() override;
  void SubscribeEvents() override;
  void UnsubscribeEvents() override;
  void OnEntriesDataChanged(const Records& datas) override;
  void UI_SetTab(int index);
  void InventoryData_OnResultFetched(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                     bool success);

  // Keeps each slot on a weapon the player holds with uses left, never the same id in both.
  static void RepairLoadout(const std::vector<WeaponDataObject>& weapons);
};
