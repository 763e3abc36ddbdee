#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/seams/ExpData.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// Static events of the menus that lower code listens to. The menu classes themselves come later and raise these;
// until then tests raise them. Each starts with an empty handler.

class MenuActionLoaderButtonEvents {
 public:
  enum class MenuAction : std::int32_t {
    OpenMainMenu = 0,
    OpenWeapons = 2,
    OpenUtilities = 3,
    OpenHeroes = 4,
    OpenRanks = 5,
    OpenLootBox = 6,
    OpenSettings = 7,
  };
  // The button's success and failure events, for whoever carries the action out.
  using ActionCallback = std::function<void()>;
  using ClickEvent = engine::Event<MenuAction, ActionCallback, ActionCallback>;

  inline static engine::PerContext<ClickEvent> OnClickEvent{ClickEvent(engine::startsWithEmptyHandler)};
};

// The weapon merge screen (WeaponsUpgradeFuseController) carries these.
class WeaponsUpgradeFuseEvents {
 public:
  // "Fuse Timer", "Upgrade Timer" or "Claim".
  inline static engine::PerContext<engine::Event<std::string>> OnFuseStatChange{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
};

// The merge screens (UpgradesController) carry these.
class UpgradesControllerEvents {
 public:
  // (first item id, second item id), raised once the two items are consumed.
  inline static engine::PerContext<engine::Event<std::string, std::string>> OnFusingTwoItem{
      engine::Event<std::string, std::string>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<std::string, std::string>> OnUpgradingTwoItem{
      engine::Event<std::string, std::string>(engine::startsWithEmptyHandler)};
};

// The item cards' selection events; the cards (UI_WeaponEntryAttributes and its kin) carry them.
class UI_WeaponEntryEvents {
 public:
  inline static engine::PerContext<engine::Event<std::string>> OnWeaponSelected{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
};

class UI_SkinEntryEvents {
 public:
  inline static engine::PerContext<engine::Event<std::string>> OnSkinSelected{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
};

class UI_UtilityEntryEvents {
 public:
  inline static engine::PerContext<engine::Event<std::string>> OnUtilitySelected{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
};

class LevelUpListenerEvents {
 public:
  // The player's new experience record, when its rank differs from the cached one.
  inline static engine::PerContext<engine::Event<ExpData>> OnLevelingUP{
      engine::Event<ExpData>(engine::startsWithEmptyHandler)};
};

// The editor events of the start-match, shooting-range and results-home buttons.
class UIEvents {
 public:
  inline static engine::PerContext<engine::Event<>> Game_Results_HomeButton{
      engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> Menu_StartMatchButton{
      engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> Menu_StartShootRange{
      engine::Event<>(engine::startsWithEmptyHandler)};
};

// The matchmaking panel's home button raises this; the button component itself lives with the menus.
class MatchMakingHomeButtonEvents {
 public:
  inline static engine::PerContext<engine::Event<>> OnMatchMakingHomeButtonClicked{
      engine::Event<>(engine::startsWithEmptyHandler)};
};
