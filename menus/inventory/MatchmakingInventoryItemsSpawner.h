#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"

// The loadout taken into a match, shown on the matchmaking screen as frozen inventory cards: weapon 1, weapon 2,
// then the utility. Made anew each time the screen is enabled.
class MatchmakingInventoryItemsSpawner : public engine::Behaviour {
  ENGINE_TYPE(MatchmakingInventoryItemsSpawner, "MatchmakingInventoryItemsSpawner", engine::Behaviour)

 public:
  MatchmakingInventoryItemsSpawner() = default;
  MatchmakingInventoryItemsSpawner(const MatchmakingInventoryItemsSpawner&) = default;

  engine::NonSerialized<std::vector<engine::Ref<engine::GameObject>>> m_Objects;
  engine::Ref<engine::RectTransform> Parent;
  engine::Ref<UI_WeaponEntryAttributes> WeaponEntryPrefab;
  engine::Ref<UI_UtilityEntryAttributes> UtilityEntryPrefab;

  void OnEnable() override;

  template<class T>
  static engine::Ref<T> SpawnEntry(const engine::Ref<T>& prefab, const engine::Ref<engine::RectTransform>& parent) {
    engine::Ref<engine::Transform> at;
    if (engine::RectTransform* p = parent.TryGet()) at = engine::Ref<engine::Transform>(&p->transform());
    return engine::Instantiate(prefab, at, false);
  }
};

// A small card of an item by id alone: picture, level and class colours.
class UISimplifiedItem : public engine::Behaviour {
  ENGINE_TYPE(UISimplifiedItem, "UISimplifiedItem", engine::Behaviour)

 public:
  UISimplifiedItem() = default;
  UISimplifiedItem(const UISimplifiedItem&) = default;

  engine::Ref<engine::Image> Gradient;
  engine::Ref<engine::Image> ClassBackground;
  engine::Ref<engine::Image> WeaponIcon;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> ClassText;

  // The level is the catalogue's, not that of an owned instance.
  void Setup(const std::string& itemID);
};
