/*
 * Exercises the start of the game and its changes of state: booting the services, applying the
 * balancing settings, passing game states to the menu, and reporting menus and levels. Most tests
 * add a manager component to a new object and then check the global state it leaves behind, such
 * as the time scale, the frame rate or the recorded events. Objects that react to others are
 * created after them, and some effects are only checked once Step has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "app/analytics/GameCustomDimensions.h"
#include "app/boot/BootManager.h"
#include "app/boot/GameController.h"
#include "app/boot/GameManager.h"
#include "app/boot/MainMenuManager.h"
#include "app/save/SaveDataManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "app/statistics/StatisticsManager.h"
#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/OnlineServices.h"
#include "tests/support/ContextFixture.h"

namespace boot_test {

using engine::GameObject;
using services::analytics::AnalyticsService;

class BootTest : public test_support::ContextFixture {
 protected:
  // Only makes the asset available and does not touch the service's allowed lists. The boot test
  // can thus show that BootManager fills them, while a test without a BootManager has to set them
  // itself.
  void RegisterDimensions() {
    engine::Resources::Register<GameCustomDimensions>(std::string(GameCustomDimensions::FILE_NAME),
                                                      [](GameCustomDimensions& d) {
                                                        d.CutomDimensions01 = {"Matches-0-5", "Matches-6-100"};
                                                        d.CutomDimensions02 = {"Level-0-10"};
                                                        d.CopyDataFromList();
                                                      });
  }
  // Returns every id recorded so far, with no cursor, so the expected lists cover a test's whole
  // run.
  std::vector<std::string> DesignIds() {
    std::vector<std::string> ids;
    for (const auto& e : AnalyticsService::Events()) ids.push_back(e["id"].get<std::string>());
    return ids;
  }
};

TEST_F(BootTest, BootManagerStartsAnalyticsWithTheAllowedDimensionsAndTheOnlineServices) {
  RegisterDimensions();
  // Created before the BootManager so that warnings logged while the component is being added are
  // counted too.
  engine::testing::LogCapture log;
  GameObject::Create("BootManager")->AddComponent<BootManager>();
  EXPECT_EQ(AnalyticsService::AllowedCustomDimensions(1), (std::vector<std::string>{"Matches-0-5", "Matches-6-100"}));
  EXPECT_EQ(AnalyticsService::AllowedCustomDimensions(2), (std::vector<std::string>{"Level-0-10"}));
  EXPECT_TRUE(AnalyticsService::IsInitialized());
  EXPECT_EQ(services::analytics::OnlineServices::Environment(), "production");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  // The development switches are off unless the scene sets them.
  EXPECT_FALSE(BootManager::Instance()->cataclogDevelopment || BootManager::Instance()->photonDevelopment ||
               BootManager::Instance()->cloudScriptDevelopment);
}

// No dimensions asset is registered here, unlike in the test above, and neither service ends up
// initialised. The boot has to report this and still do the rest of its work.
TEST_F(BootTest, AFailedServiceStartIsAWarningAndTheBootGoesOn) {
  engine::testing::LogCapture log;
  engine::Ref<GameObject> parent = GameObject::Create("Managers");
  engine::Ref<GameObject> boot = GameObject::Create("BootManager");
  // The parent is there so that detaching has a visible effect; a root object would pass the last
  // check without any work being done.
  boot->transform().SetParent(parent->transform());
  boot->AddComponent<BootManager>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to initialize the engine's online services: "));
  EXPECT_FALSE(AnalyticsService::IsInitialized());
  EXPECT_FALSE(services::analytics::OnlineServices::IsInitialized());
  // Detached all the same.
  EXPECT_TRUE(boot->transform().parent().IsNull());
}

TEST_F(BootTest, GameManagerSetsTheFrameRateAndTimeScaleAndSurvivesAMissingBalancingAsset) {
  // Starts from a value other than the normal 1, so that finding 1 later proves GameManager set
  // it. The same is done again before the second manager.
  engine::Time::SetTimeScale(0.5f);
  {
    engine::testing::LogCapture log;
    engine::Ref<GameObject> first = GameObject::Create("GameManager");
    first->AddComponent<GameManager>();
    // The missing asset costs only a warning, and the time scale is reset regardless.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GameBalancingSettings"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Removes the first manager right away instead of leaving it to a later step, so it is gone
    // before the second one is created.
    engine::DestroyImmediate(first);
  }
  engine::Resources::Register<GameBalancingSettings>("GameBalancingSettings",
                                                     [](GameBalancingSettings& s) { s.TargetFrameRate = 30; });
  engine::Time::SetTimeScale(0.5f);
  GameObject::Create("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Follows the same changes through two events, the game's own and the menu's copy, each carrying
// the new state first and the old one second.
TEST_F(BootTest, StateChangesAreRaisedOnlyWhenTheStateDiffersAndTheMenuMirrorsThem) {
  engine::Ref<GameManager> game = GameObject::Create("GameManager")->AddComponent<GameManager>();
  engine::Ref<MainMenuManager> menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  std::vector<std::pair<GameState, GameState>> raised;
  std::vector<std::pair<GameState, GameState>> mirrored;
  GameManager::GameStateChanged->Subscribe([&](GameState n, GameState o) { raised.push_back({n, o}); });
  MainMenuManager::GameStateChanged->Subscribe([&](GameState n, GameState o) { mirrored.push_back({n, o}); });

  // Raises nothing, because the game is already in Loading; the first expected pair has Loading as
  // its old state. The repeated MainMenu is skipped for the same reason, so four calls give two
  // events.
  game->SetGameState(GameState::Loading);
  game->SetGameState(GameState::MainMenu);
  game->SetGameState(GameState::MainMenu);
  game->SetGameState(GameState::GamePlay);
  const std::vector<std::pair<GameState, GameState>> expected{{GameState::MainMenu, GameState::Loading},
                                                              {GameState::GamePlay, GameState::MainMenu}};
  EXPECT_EQ(raised, expected);
  EXPECT_EQ(mirrored, expected);
  EXPECT_EQ(game->OldState(), GameState::MainMenu);

  // A disabled menu stops following the game. The game moves back to MainMenu, but the menu's own
  // state stays at GamePlay and its event count at two.
  menu->SetEnabled(false);
  game->SetGameState(GameState::MainMenu);
  EXPECT_EQ(mirrored.size(), 2u);
  EXPECT_EQ(menu->GameState(), GameState::GamePlay);
}

// Tries all four combinations of filled and empty slots. Either slot alone is enough, and only two
// empty ones block matchmaking.
TEST_F(BootTest, MatchmakingNeedsAtLeastOneWeaponSlot) {
  const struct {
    const char* item1;
    const char* item2;
    bool can;
  } cases[] = {
      {"", "", false}, {"", "weapon_rifle", true}, {"weapon_smg", "", true}, {"weapon_smg", "weapon_rifle", true}};
  for (const auto& c : cases) {
    SaveDataManager::SaveData().SetItem1ID(InventoryItemID(c.item1));
    SaveDataManager::SaveData().SetItem2ID(InventoryItemID(c.item2));
    // The slot contents are added to the message because the loop would otherwise not show which
    // row failed.
    EXPECT_EQ(MainMenuManager::CheckCanWeMatchMaking(), c.can) << "'" << c.item1 << "' '" << c.item2 << "'";
  }
}

// Opens the menu twice within one run. The other managers stay alive while the menu object is
// replaced, so the second opening can be recognised as a return.
TEST_F(BootTest, TheFirstMenuOpeningOfARunIsToldFromALaterOne) {
  RegisterDimensions();
  // No BootManager runs in this test, so the allowed values are set by hand. Three matches then
  // select "Matches-0-5".
  AnalyticsService::SetAllowedCustomDimensions(1, {"Matches-0-5", "Matches-6-100"});
  SaveDataManager::SaveData().MatchCountStatisticsData = MatchCountStatisticsData{3};
  GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
  GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
  GameObject::Create("StatisticsManager")->AddComponent<StatisticsManager>();

  engine::Ref<GameObject> menu = GameObject::Create("MainMenuManager");
  menu->AddComponent<MainMenuManager>();
  Step();
  EXPECT_TRUE(StatisticsManager::Instance()->MainMenuFirstOpen());
  engine::Destroy(menu);
  // Lets the destruction take effect before the next menu is created, so that the two menus do not
  // overlap.
  Step();
  GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  Step();

  // Two openings give exactly two events, each of a different kind; a repeated first opening would
  // show up here as a wrong id.
  EXPECT_EQ(DesignIds(), (std::vector<std::string>{"MainMenu:FirstOpenMainMenu", "MainMenu:BackToMainMenu"}));
  // The dimensions are set before the event goes.
  EXPECT_EQ(AnalyticsService::Events().front()["dims"]["1"], "Matches-0-5");
}

// Two controllers are created on purpose. The later one becomes the shared instance, yet the
// earlier one still reports its level.
TEST_F(BootTest, AGameplaySceneControllerSetsTheFrameRateAndReportsTheLevel) {
  engine::Resources::Register<GameBalancingSettings>("GameBalancingSettings",
                                                     [](GameBalancingSettings& s) { s.TargetFrameRate = 45; });
  GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
  GameObject::Create("GameController")->AddComponent<GameController>();
  engine::Ref<GameController> last = GameObject::Create("GameController")->AddComponent<GameController>();
  EXPECT_EQ(*GameController::Instance, last);
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  Step();
  // One event per controller, expected only after Step; being the shared instance makes no
  // difference to the reporting.
  EXPECT_EQ(DesignIds(), (std::vector<std::string>{"Gameplay:LevelOpen", "Gameplay:LevelOpen"}));
}

}  // namespace boot_test
