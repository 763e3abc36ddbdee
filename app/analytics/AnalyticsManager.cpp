/*
 * Turns game moments and menu events into analytics calls. The public report methods and the
 * handlers subscribed in OnEnable build a colon-separated key and pass it to SendDesignEvent,
 * which hands it to AnalyticsService. Match progression goes straight to the service under the
 * fixed kProgression name. Custom dimensions take another path: a number from the save data is
 * looked up in the ranges of GameCustomDimensions, and the ID found is set on the service. This
 * code keeps no state of its own between calls.
 */
#include "app/analytics/AnalyticsManager.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/GameCustomDimensions.h"
#include "app/save/SaveDataManager.h"
#include "services/analytics/AnalyticsService.h"

namespace {

using services::analytics::AnalyticsService;

// Both ends of a range belong to it, and the first match in list order wins. With ranges 0 to 5
// and 5 to 10, the number 5 gives the ID of the first and 6 that of the second. A number in a gap
// gives an empty string, which SetDimension skips.
std::string RangeHolding(const std::vector<DimensionData>& ranges, int number) {
  for (const DimensionData& d : ranges) {
    if (d.value0 <= number && number <= d.vlaue1) return d.ID;
  }
  return {};
}

// An empty value stands for "no range found", so the service is not called and whatever dimension
// it already holds is not touched from here.
void SetDimension(int dimension, const std::string& value) {
  if (!value.empty()) AnalyticsService::SetCustomDimension(dimension, value);
}

}  // namespace

// Each subscription here has its counterpart in OnDisable with the same event and handler; a new
// one must be added to both, or the event would keep a handler for a disabled object.
void AnalyticsManager::OnEnable() {
  MenuActionLoaderButtonEvents::OnClickEvent->Subscribe(this, &AnalyticsManager::MenuActionLoaderButton_OnClickEvent);
  WeaponsUpgradeFuseEvents::OnFuseStatChange->Subscribe(this, &AnalyticsManager::HandleFuseingState);
  UpgradesControllerEvents::OnFusingTwoItem->Subscribe(this, &AnalyticsManager::HandleFusingTwoItem);
  UpgradesControllerEvents::OnUpgradingTwoItem->Subscribe(this, &AnalyticsManager::HandleUpgradingTwoItem);
  UI_WeaponEntryEvents::OnWeaponSelected->Subscribe(this, &AnalyticsManager::HandleOnWeaponSelected);
  UI_SkinEntryEvents::OnSkinSelected->Subscribe(this, &AnalyticsManager::HandleOnCharacterSelected);
  UI_UtilityEntryEvents::OnUtilitySelected->Subscribe(this, &AnalyticsManager::HandleOnUtilitySelected);
}

void AnalyticsManager::OnDisable() {
  MenuActionLoaderButtonEvents::OnClickEvent->Unsubscribe(this, &AnalyticsManager::MenuActionLoaderButton_OnClickEvent);
  WeaponsUpgradeFuseEvents::OnFuseStatChange->Unsubscribe(this, &AnalyticsManager::HandleFuseingState);
  UpgradesControllerEvents::OnFusingTwoItem->Unsubscribe(this, &AnalyticsManager::HandleFusingTwoItem);
  UpgradesControllerEvents::OnUpgradingTwoItem->Unsubscribe(this, &AnalyticsManager::HandleUpgradingTwoItem);
  UI_WeaponEntryEvents::OnWeaponSelected->Unsubscribe(this, &AnalyticsManager::HandleOnWeaponSelected);
  UI_SkinEntryEvents::OnSkinSelected->Unsubscribe(this, &AnalyticsManager::HandleOnCharacterSelected);
  UI_UtilityEntryEvents::OnUtilitySelected->Unsubscribe(this, &AnalyticsManager::HandleOnUtilitySelected);
}

// The key texts reach the service exactly as written here, so editing one changes which event gets
// reported.
void AnalyticsManager::FirstOpenMainMenu() { SendDesignEvent("MainMenu:FirstOpenMainMenu"); }
void AnalyticsManager::BackToMainMenu() { SendDesignEvent("MainMenu:BackToMainMenu"); }
void AnalyticsManager::JoinedRoom() { SendDesignEvent("MatchMaking:JoinedRoom"); }
void AnalyticsManager::LevelLoading() { SendDesignEvent("Gameplay:LevelLoading"); }
void AnalyticsManager::LevelOpen() { SendDesignEvent("Gameplay:LevelOpen"); }
void AnalyticsManager::MatchStarted() { SendDesignEvent("Gameplay:MatchStarted"); }
void AnalyticsManager::MatchComplet() { SendDesignEvent("Gameplay:MatchComplet"); }
void AnalyticsManager::MatchWin() { SendDesignEvent("Gameplay:MatchWin"); }
void AnalyticsManager::MatchLoos() { SendDesignEvent("Gameplay:MatchLoos"); }
void AnalyticsManager::FirstFire() { SendDesignEvent("Gameplay:FirstFire"); }
void AnalyticsManager::FirstMovement() { SendDesignEvent("Gameplay:FirstMovement"); }
void AnalyticsManager::FirstAim() { SendDesignEvent("Gameplay:FirstAim"); }
void AnalyticsManager::FirstKill() { SendDesignEvent("Gameplay:FirstKill"); }
void AnalyticsManager::FirstDeath() { SendDesignEvent("Gameplay:FirstDeath"); }
void AnalyticsManager::FirstWin() { SendDesignEvent("Gameplay:FirstWin"); }
void AnalyticsManager::FirstLoos() { SendDesignEvent("Gameplay:FurstLoos"); }

// The id is appended unchanged as the last part of the key: an id "bow" gives
// "Gameplay:Weapon:bow".
void AnalyticsManager::HandleSendingGamePlayWeapon(const std::string& id) { SendDesignEvent("Gameplay:Weapon:" + id); }
void AnalyticsManager::HandleSendingGamePlayUtil(const std::string& id) { SendDesignEvent("Gameplay:Utility:" + id); }
void AnalyticsManager::HandleSendingGamePlayCharacter(const std::string& id) {
  SendDesignEvent("Gameplay:Character:" + id);
}

// The grid cell becomes the last part of the key as a decimal number, so team "A" in cell 17 gives
// "HeatMap:Map1:A:17".
void AnalyticsManager::SendHeatMapData(const std::string& TeamCode, int m_HeatMapGridId) {
  SendDesignEvent("HeatMap:Map1:" + TeamCode + ":" + std::to_string(m_HeatMapGridId));
}

void AnalyticsManager::SendDesignEvent(const std::string& key) { AnalyticsService::DesignEvent(key); }

void AnalyticsManager::SendDesignEvent(const std::string& key, const nlohmann::json& fields) {
  AnalyticsService::DesignEvent(key, fields);
}

// Uses the same kProgression name as SendProgrissionEvent, which is what ties the start of a match
// to its later result.
void AnalyticsManager::SendStartProgrissionEvent() {
  AnalyticsService::ProgressionEvent(services::analytics::ProgressionStatus::Start, kProgression);
}

void AnalyticsManager::SendProgrissionEvent(bool win) {
  AnalyticsService::ProgressionEvent(
      win ? services::analytics::ProgressionStatus::Complete : services::analytics::ProgressionStatus::Fail,
      kProgression);
}

// Reads the save data at the moment of the call. A match count that grows later does not move the
// dimension until this runs again.
void AnalyticsManager::GamePlayDimension() {
  const auto& entry = SaveDataManager::SaveData().MatchCountStatisticsData;
  if (entry) SetDimension(1, CallculateThGamePlayDimension(entry->value));
}

void AnalyticsManager::GameLevelDimension() {
  const auto& entry = SaveDataManager::SaveData().LevelStatisticsData;
  if (entry) SetDimension(2, CallculateTheLevelDimension(entry->value));
}

void AnalyticsManager::SetupCustomDimension() {
  GamePlayDimension();
  GameLevelDimension();
}

// Without the dimension asset the result is empty, just as when no range fits, so
// GamePlayDimension sets nothing in either case.
std::string AnalyticsManager::CallculateThGamePlayDimension(int matchCount) {
  engine::Ref<GameCustomDimensions> dims = GameCustomDimensions::Instance();
  return dims ? RangeHolding(dims->CutomDimensions011, matchCount) : std::string();
}

// The number that GameLevelDimension passes in is the saved level, looked up in the second range
// list rather than the first.
std::string AnalyticsManager::CallculateTheLevelDimension(int matchCount) {
  engine::Ref<GameCustomDimensions> dims = GameCustomDimensions::Instance();
  return dims ? RangeHolding(dims->CutomDimensions022, matchCount) : std::string();
}

// Reports the click itself, whatever comes of the action: the two callbacks are left unnamed and
// are neither called nor kept.
void AnalyticsManager::MenuActionLoaderButton_OnClickEvent(MenuActionLoaderButtonEvents::MenuAction action,
                                                           MenuActionLoaderButtonEvents::ActionCallback,
                                                           MenuActionLoaderButtonEvents::ActionCallback) {
  using Action = MenuActionLoaderButtonEvents::MenuAction;
  // There is no default case, so an action not listed here sends no event; a new menu needs its
  // own case to be reported.
  switch (action) {
    case Action::OpenMainMenu:
      SendDesignEvent("Menu:MainMenu");
      break;
    case Action::OpenWeapons:
      SendDesignEvent("Menu:WeaponsMenu");
      break;
    case Action::OpenUtilities:
      SendDesignEvent("Menu:UtilityMenu");
      break;
    case Action::OpenHeroes:
      SendDesignEvent("Menu:CharacterMenu");
      break;
    case Action::OpenRanks:
      SendDesignEvent("Menu:LeaderboardMenu");
      break;
    case Action::OpenLootBox:
      SendDesignEvent("Menu:LootBox");
      break;
    case Action::OpenSettings:
      SendDesignEvent("Menu:OpenSettingsMenu");
      break;
  }
}

// The state arrives as text and must match one of these three exactly, including case and spaces.
// Other states are dropped, while "Claim" goes out as "Fusing:Claim".
void AnalyticsManager::HandleFuseingState(std::string state) {
  if (state == "Fuse Timer" || state == "Upgrade Timer" || state == "Claim") SendDesignEvent("Fusing:" + state);
}

// The ids are joined with nothing between them and in the order given: "a1" and "b2" give
// "Fusing:Weapon:a1b2", while the reverse order gives a different key.
void AnalyticsManager::HandleFusingTwoItem(std::string id1, std::string id2) {
  SendDesignEvent("Fusing:Weapon:" + id1 + id2);
}

void AnalyticsManager::HandleUpgradingTwoItem(std::string id1, std::string id2) {
  SendDesignEvent("Upgrading:Weapon:" + id1 + id2);
}

void AnalyticsManager::HandleOnWeaponSelected(std::string id) { SendDesignEvent("Weapon:Selected:" + id); }
void AnalyticsManager::HandleOnCharacterSelected(std::string id) { SendDesignEvent("Character:Selected:" + id); }
void AnalyticsManager::HandleOnUtilitySelected(std::string id) { SendDesignEvent("Utility:Selected:" + id); }
