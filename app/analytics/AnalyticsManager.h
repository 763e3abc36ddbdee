#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/seams/MenuEvents.h"
#include "toolkit/singletons/MonoSingleton.h"

// The one place the game reports to analytics through: design events, match progression and the two custom
// dimensions. Listens itself to the menus' button, selection and upgrade events while enabled.
class AnalyticsManager : public MonoSingleton<AnalyticsManager> {
  ENGINE_TYPE(AnalyticsManager, "AnalyticsManager", MonoSingleton<AnalyticsManager>)

 public:
  static constexpr std::string_view kProgression = "GamePlay";

  AnalyticsManager() = default;
  AnalyticsManager(const AnalyticsManager&) = default;

  void OnEnable() override;
  void OnDisable() override;

  void FirstOpenMainMenu();
  void BackToMainMenu();
  void JoinedRoom();
  void LevelLoading();
  void LevelOpen();
  void MatchStarted();
  void MatchComplet();
  void MatchWin();
  void MatchLoos();
  void FirstFire();
  void FirstMovement();
  void FirstAim();
  void FirstKill();
  void FirstDeath();
  void FirstWin();
  void FirstLoos();
  void HandleSendingGamePlayWeapon(const std::string& id);
  void HandleSendingGamePlayUtil(const std::string& id);
  void HandleSendingGamePlayCharacter(const std::string& id);
  // The map is always reported as Map1.
  void SendHeatMapData(const std::string& TeamCode, int m_HeatMapGridId);
  void SendDesignEvent(const std::string& key);
  void SendDesignEvent(const std::string& key, const nlohmann::json& fields);

  void SendStartProgrissionEvent();
  // A draw counts as not won.
  void SendProgrissionEvent(bool win);

  // Dimension 1 from the save record's match count, dimension 2 from its level; left unset when the record has no
  // such statistic yet or no range holds the number.
  void GamePlayDimension();
  void GameLevelDimension();
  void SetupCustomDimension();
  // The allowed value whose range holds the number; empty when none does.
  static std::string CallculateThGamePlayDimension(int matchCount);
  static std::string CallculateTheLevelDimension(int matchCount);

  void MenuActionLoaderButton_OnClickEvent(MenuActionLoaderButtonEvents::MenuAction action,
                                           MenuActionLoaderButtonEvents::ActionCallback successEvent,
                                           MenuActionLoaderButtonEvents::ActionCallback failureEvent);
  void HandleFuseingState(std::string state);
  void HandleFusingTwoItem(std::string id1, std::string id2);
  void HandleUpgradingTwoItem(std::string id1, std::string id2);
  void HandleOnWeaponSelected(std::string id);
  void HandleOnCharacterSelected(std::string id);
  void HandleOnUtilitySelected(std::string id);
};
