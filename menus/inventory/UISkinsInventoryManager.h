#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "app/seams/MenuEvents.h"
#include "app/settings/ItemDataBase.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/PerContext.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/inventory/InventoryUIElementCore.h"
#include "menus/inventory/UIInventoryManagerBase.h"

namespace Tarnvale::DataManagement {
class Database;
}

// A skin card: locked, worn, on sale for gems or cash, or free to wear. A tap wears it or buys it. The price text
// of a purchasable state is the first of that state's other references.
class UI_SkinEntryAttributes : public InventoryUIElementBase<PlayerSkinDataObject>, public UI_SkinEntryEvents {
  ENGINE_TYPE(UI_SkinEntryAttributes, "UI_SkinEntryAttributes", InventoryUIElementBase<PlayerSkinDataObject>)

 public:
  UI_SkinEntryAttributes() = default;
  UI_SkinEntryAttributes(const UI_SkinEntryAttributes&) = default;

  // Every started skin card that is not destroyed.
  inline static engine::PerContext<std::vector<engine::Ref<UI_SkinEntryAttributes>>> entries;

  engine::Ref<engine::Image> RarityImageBackground;
  engine::Ref<engine::Text> RarityText;
  engine::Ref<engine::Image> Icon;
  bool m_Initialized = false;
  // A purchase is in flight: further taps buy nothing.
  engine::NonSerialized<bool> m_Purchasing{false};

  void Setup(const PlayerSkinDataObject& weaponData);
  void Setup(const engine::Ref<PlayerSkinAttributes>& item);
  bool IsOwned() override;
  bool IsUnlocked() override;
  void RefreshState() override {}
  void OnClicked() override;
  void SelectSkin();
  void Purchase();

  void Start() override;
  void OnDestroy() override;
};

// The skins screen: every catalogue skin. After each good inventory read it makes sure the saved skin is one the
// player owns.
class UISkinsInventoryManager : public UIInventoryManagerBase<UI_SkinEntryAttributes, PlayerSkinDataObject> {
  ENGINE_TYPE(UISkinsInventoryManager, "UISkinsInventoryManager",
              UIInventoryManagerBase<UI_SkinEntryAttributes, PlayerSkinDataObject>)

 public:
  UISkinsInventoryManager() = default;
  UISkinsInventoryManager(const UISkinsInventoryManager&) = default;

  Records GetDataLogic() override;
  void SubscribeEvents() override;
  void UnsubscribeEvents() override;
  void OnEntriesDataChanged(const Records& datas) override;
  void InventoryData_OnResultFetched(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                     bool success);

  static void CheckSavedSkin(const std::vector<PlayerSkinDataObject>& skins);
};

// The character on the main menu: wears the saved skin and holds the saved weapons and utility, following every
// change of the save record while enabled.
class MainMenuCharacterSkinSpawner : public engine::Behaviour {
  ENGINE_TYPE(MainMenuCharacterSkinSpawner, "MainMenuCharacterSkinSpawner", engine::Behaviour)

 public:
  MainMenuCharacterSkinSpawner() = default;
  MainMenuCharacterSkinSpawner(const MainMenuCharacterSkinSpawner&) = default;

  engine::Ref<engine::Transform> PlayerSkinPosition;
  engine::NonSerialized<engine::Ref<PlayerSkinAttributes>> m_PlayerSkin;
  engine::NonSerialized<engine::Ref<WeaponController>> m_Weapon1;
  engine::NonSerialized<engine::Ref<WeaponController>> m_Weapon2;
  engine::NonSerialized<engine::Ref<WeaponController>> m_Utility;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RefreshAllItems();

  template<class T>
  static void SpawnItem(const InventoryItemID& id, const engine::Ref<engine::Transform>& parent, engine::Ref<T>& held);

 private:
  void SaveData_OnSkinIDChange(InventoryItemID id);
  void SaveData_OnItem1IDChange(InventoryItemID id);
  void SaveData_OnItem2IDChange(InventoryItemID id);
  void SaveData_OnUtilityIDChange(InventoryItemID id);
};
