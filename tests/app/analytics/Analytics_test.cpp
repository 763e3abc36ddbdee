/*
 * Checks which analytics events and custom dimensions the game sends. Tests drive the
 * AnalyticsManager directly or raise the static menu events it listens to, then read back what
 * AnalyticsService recorded. The dimension tests feed range names through GameCustomDimensions and
 * choose one by a statistic in the save data. The last group tests the parsing of those names
 * alone, without a manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "app/analytics/GameCustomDimensions.h"
#include "app/save/SaveDataManager.h"
#include "app/seams/MenuEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/testing/LogCapture.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/ContextFixture.h"

namespace analytics_test {

using services::analytics::AnalyticsService;
using Action = MenuActionLoaderButtonEvents::MenuAction;

// Gives each test a fresh AnalyticsManager and a cursor into the service's event list, so that a
// test can assert on one step at a time.
class AnalyticsTest : public test_support::ContextFixture {
 protected:
  AnalyticsTest() { analytics = engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>(); }

  // The ids sent since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> ids;
    const auto& events = AnalyticsService::Events();
    // Starts at the first event not yet reported. If two events were returned before and a third
    // was added since, only the one at index 2 is collected.
    for (std::size_t i = seen_; i < events.size(); ++i) ids.push_back(events[i]["id"].get<std::string>());
    seen_ = events.size();
    return ids;
  }
  // Registers a dimensions asset holding the two lists, parses it into ranges, then calls the
  // asset's two setters, one for each dimension. The registration has to come first, since
  // Instance() below is expected to find this asset.
  void UseDimensions(std::vector<std::string> one, std::vector<std::string> two) {
    engine::Resources::Register<GameCustomDimensions>(std::string(GameCustomDimensions::FILE_NAME),
                                                      [one, two](GameCustomDimensions& d) {
                                                        d.CutomDimensions01 = one;
                                                        d.CutomDimensions02 = two;
                                                        d.CopyDataFromList();
                                                      });
    GameCustomDimensions::Instance()->SetGameanalyticsCutomDimensions01();
    GameCustomDimensions::Instance()->SetGameanalyticsCutomDimensions02();
  }

  engine::Ref<AnalyticsManager> analytics;

 private:
  std::size_t seen_ = 0;
};

// The ids are compared letter for letter, so changing the spelling of one in the manager fails
// here even if the new one reads better. Each row pairs a call with the id it must produce.
TEST_F(AnalyticsTest, EachOperationSendsItsDesignEventIdAsWritten) {
  const struct {
    std::function<void(AnalyticsManager&)> send;
    const char* id;
  } cases[] = {
      {&AnalyticsManager::FirstOpenMainMenu, "MainMenu:FirstOpenMainMenu"},
      {&AnalyticsManager::BackToMainMenu, "MainMenu:BackToMainMenu"},
      {&AnalyticsManager::JoinedRoom, "MatchMaking:JoinedRoom"},
      {&AnalyticsManager::LevelLoading, "Gameplay:LevelLoading"},
      {&AnalyticsManager::LevelOpen, "Gameplay:LevelOpen"},
      {&AnalyticsManager::MatchStarted, "Gameplay:MatchStarted"},
      {&AnalyticsManager::MatchComplet, "Gameplay:MatchComplet"},
      {&AnalyticsManager::MatchWin, "Gameplay:MatchWin"},
      {&AnalyticsManager::MatchLoos, "Gameplay:MatchLoos"},
      {&AnalyticsManager::FirstFire, "Gameplay:FirstFire"},
      {&AnalyticsManager::FirstMovement, "Gameplay:FirstMovement"},
      {&AnalyticsManager::FirstAim, "Gameplay:FirstAim"},
      {&AnalyticsManager::FirstKill, "Gameplay:FirstKill"},
      {&AnalyticsManager::FirstDeath, "Gameplay:FirstDeath"},
      {&AnalyticsManager::FirstWin, "Gameplay:FirstWin"},
      {&AnalyticsManager::FirstLoos, "Gameplay:FurstLoos"},
      {[](AnalyticsManager& a) { a.HandleSendingGamePlayWeapon("weapon_smg_01"); }, "Gameplay:Weapon:weapon_smg_01"},
      {[](AnalyticsManager& a) { a.HandleSendingGamePlayUtil("utility_grenade"); }, "Gameplay:Utility:utility_grenade"},
      {[](AnalyticsManager& a) { a.HandleSendingGamePlayCharacter("skin_red"); }, "Gameplay:Character:skin_red"},
      // Always Map1, whatever the map.
      {[](AnalyticsManager& a) { a.SendHeatMapData("T2", 42); }, "HeatMap:Map1:T2:42"},
      {[](AnalyticsManager& a) { a.SendDesignEvent("Any:Key"); }, "Any:Key"},
  };
  for (const auto& c : cases) {
    c.send(*analytics);
    // Comparing with a one-element list also proves that each call sends exactly one event, since
    // a second one would make the lists differ.
    EXPECT_EQ(Sent(), (std::vector<std::string>{c.id}));
  }

  // The extra fields must travel with the event; the ids in the table say nothing about them.
  analytics->SendDesignEvent("Shop:Open", {{"coins", 12}});
  EXPECT_EQ(AnalyticsService::Events().back()["fields"]["coins"], 12);
}

// A progression event carries its outcome in a separate status, and the id stays the same for all
// three. The flag true becomes "Complete" and false becomes "Fail".
TEST_F(AnalyticsTest, ProgressionGoesUnderGamePlayWithACapitalP) {
  analytics->SendStartProgrissionEvent();
  analytics->SendProgrissionEvent(true);
  analytics->SendProgrissionEvent(false);
  std::vector<std::string> statuses;
  for (const auto& e : AnalyticsService::Events()) {
    EXPECT_EQ(e["kind"], "progression");
    EXPECT_EQ(e["id"], "GamePlay");
    statuses.push_back(e["status"].get<std::string>());
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"Start", "Complete", "Fail"}));
}

TEST_F(AnalyticsTest, MenuEventsAreHeardWhileEnabled) {
  const auto click = [](int value) {
    MenuActionLoaderButtonEvents::OnClickEvent->Invoke(static_cast<Action>(value), {}, {});
  };
  // Nine action values go in and seven ids come out, so two of the menu actions send nothing.
  for (int value = 0; value <= 8; ++value) click(value);
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"Menu:MainMenu", "Menu:WeaponsMenu", "Menu:UtilityMenu", "Menu:CharacterMenu",
                                      "Menu:LeaderboardMenu", "Menu:LootBox", "Menu:OpenSettingsMenu"}));

  // Only the three exact state texts are reported. "Fuse timer" differs from "Fuse Timer" in one
  // letter's case and is dropped, as is the empty state.
  for (const char* state : {"Fuse Timer", "Upgrade Timer", "Claim", "Fuse timer", ""}) {
    WeaponsUpgradeFuseEvents::OnFuseStatChange->Invoke(state);
  }
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Fusing:Fuse Timer", "Fusing:Upgrade Timer", "Fusing:Claim"}));

  // The two item ids are joined without a separator, so "a" and "b" end up as "ab".
  UpgradesControllerEvents::OnFusingTwoItem->Invoke("a", "b");
  UpgradesControllerEvents::OnUpgradingTwoItem->Invoke("w1", "w1");
  UI_WeaponEntryEvents::OnWeaponSelected->Invoke("w1");
  UI_SkinEntryEvents::OnSkinSelected->Invoke("s1");
  UI_UtilityEntryEvents::OnUtilitySelected->Invoke("u1");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Fusing:Weapon:ab", "Upgrading:Weapon:w1w1", "Weapon:Selected:w1",
                                              "Character:Selected:s1", "Utility:Selected:u1"}));

  // Disabling the component must silence every listener, so each kind of event is raised once
  // more. Sent() was read just above, which means anything it returned now would come from these
  // calls.
  analytics->SetEnabled(false);
  click(0);
  WeaponsUpgradeFuseEvents::OnFuseStatChange->Invoke("Claim");
  UpgradesControllerEvents::OnFusingTwoItem->Invoke("a", "b");
  UpgradesControllerEvents::OnUpgradingTwoItem->Invoke("a", "b");
  UI_WeaponEntryEvents::OnWeaponSelected->Invoke("w1");
  UI_SkinEntryEvents::OnSkinSelected->Invoke("s1");
  UI_UtilityEntryEvents::OnUtilitySelected->Invoke("u1");
  EXPECT_TRUE(Sent().empty());
}

// The statistic selects the dimension by the numeric range in its name. A name with one number,
// such as "Level-1", covers just that value.
TEST_F(AnalyticsTest, DimensionsTakeTheFirstRangeHoldingTheStatistic) {
  UseDimensions({"Matches-0-5", "Matches-5-10"}, {"Level-1", "Level-2-9"});
  SaveData& save = SaveDataManager::SaveData();

  // A record without the statistics sets nothing.
  save.MatchCountStatisticsData.reset();
  save.LevelStatisticsData.reset();
  analytics->SetupCustomDimension();
  EXPECT_EQ(AnalyticsService::CustomDimension(1), "");
  EXPECT_EQ(AnalyticsService::CustomDimension(2), "");

  // Five lies in both 0-5 and 5-10, and the range listed first wins. The order of the lists
  // therefore matters wherever ranges touch.
  save.MatchCountStatisticsData = MatchCountStatisticsData{5};
  save.LevelStatisticsData = LevelStatisticsData{1};
  analytics->SetupCustomDimension();
  EXPECT_EQ(AnalyticsService::CustomDimension(1), "Matches-0-5");
  EXPECT_EQ(AnalyticsService::CustomDimension(2), "Level-1");

  // No range holds it: the dimension keeps what it had.
  save.MatchCountStatisticsData = MatchCountStatisticsData{11};
  // Seven falls within 2-9, so the level dimension moves on while the match dimension, whose
  // highest bound is 10, has nothing for 11.
  save.LevelStatisticsData = LevelStatisticsData{7};
  analytics->GamePlayDimension();
  analytics->GameLevelDimension();
  EXPECT_EQ(AnalyticsService::CustomDimension(1), "Matches-0-5");
  EXPECT_EQ(AnalyticsService::CustomDimension(2), "Level-2-9");
  // The lookup itself answers with an empty name when no range fits. The value kept above shows
  // that this empty name is not passed on to the service.
  EXPECT_EQ(AnalyticsManager::CallculateThGamePlayDimension(11), "");
}

using GameCustomDimensionsParse = test_support::ContextFixture;

// Covers names with two numbers, one number, an unreadable number and none at all, and what is
// left in the parsed lists after a failure.
TEST_F(GameCustomDimensionsParse, RangesComeFromTheNumbersAfterTheName) {
  engine::Resources::Register<GameCustomDimensions>(std::string(GameCustomDimensions::FILE_NAME));
  GameCustomDimensions& d = *GameCustomDimensions::Instance();
  d.CutomDimensions01 = {"Matches-0-5", "Matches-7"};
  d.CutomDimensions02 = {"Level-3-4", "Level-x", "Level-9"};
  // Has to exist before the parsing runs in order to catch the error it logs.
  engine::testing::LogCapture log;
  EXPECT_FALSE(d.CopyDataFromList());
  // A single number serves as both ends, so "Matches-7" becomes the range 7 to 7. The first list
  // is parsed in full although the second one fails.
  EXPECT_EQ(d.CutomDimensions011, (std::vector<DimensionData>{{"Matches-0-5", 0, 5}, {"Matches-7", 7, 7}}));
  // Stopped at the value it could not read, keeping what came before.
  EXPECT_EQ(d.CutomDimensions022, (std::vector<DimensionData>{{"Level-3-4", 3, 4}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level-x"));

  // A name with no number after it also fails. The parsed lists are cleared first because
  // CopyDataFromList appends to them, and old entries would hide what this call adds.
  d.CutomDimensions02 = {"Level"};
  d.CutomDimensions011.clear();
  d.CutomDimensions022.clear();
  EXPECT_FALSE(d.CopyDataFromList());
  EXPECT_TRUE(d.CutomDimensions022.empty());
  d.CutomDimensions02.clear();
  // Running the aid again lists every range again.
  EXPECT_TRUE(d.CopyDataFromList());
  // The failed call above already added the two match ranges after the clear, and this one adds
  // the same two again: 2 + 2 = 4.
  EXPECT_EQ(d.CutomDimensions011.size(), 4u);
}

}  // namespace analytics_test
