/*
 * Drives the scene loader against a build list of six tiny scenes and checks which of them end up
 * loaded, flagged, active and announced. The fixture's constructor registers the scenes and
 * gathers their rows into the table asset, so a row's position and its build index are the same
 * number. A test boots a scene, calls the loader, then uses Step to let queued loads arrive;
 * checks between two Step calls pin the states on the way. Announced scene kinds and game state
 * changes are collected through static events, and BootToMenu empties both records so that a test
 * sees just what it caused itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/boot/MainMenuManager.h"
#include "app/boot/PlayerManager.h"
#include "app/loading/ProgressBarController.h"
#include "app/scenes/SceneType.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace scenes_loader_test {

using engine::GameObject;
using engine::SceneManager;

// Boot 0, Core 1, Other 2, Menu 3 (UI), Map1 4 and Map2 5 (GamePlay).
class ScenesLoaderTest : public test_support::ContextFixture {
 protected:
  // The order of the Add calls fixes the build indexes the tests use as bare numbers, so a new
  // scene belongs at the end. The build functions read loaderInBoot and loaderInMaps when a scene
  // is built, not here, which lets a test change them as long as it does so before ctx.Boot.
  ScenesLoaderTest() {
    Add("Scenes/Boot.scene", SceneType::Boot, [this] {
      if (loaderInBoot) GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
      GameObject::Create("Loading")->AddComponent<ProgressBarController>();
    });
    Add("Scenes/Core.scene", SceneType::Core, [] { GameObject::Create("GameManager")->AddComponent<GameManager>(); });
    Add("Scenes/Other.scene", SceneType::Other, [] {});
    Add("Scenes/Menu.scene", SceneType::UI,
        [] { GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>(); });
    Add("Scenes/Map1.scene", SceneType::GamePlay, [this] {
      // A map opened on its own brings a loader along; the boot scene's one then goes as a duplicate.
      if (loaderInMaps) GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
      GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    });
    Add("Scenes/Map2.scene", SceneType::GamePlay, [] {});
    // The setup function holds its own copy of the rows, so a scene added after this point is in
    // the build list but not in the table.
    std::vector<SceneData> rows = rows_;
    engine::Resources::Register<ScenesDataScriptables>(std::string(ScenesDataScriptables::kResourcePath),
                                                       [rows](ScenesDataScriptables& t) { t.scene = rows; });
    ScenesLoaderManager::OnActiveScene->Subscribe([this](SceneType t) { announced.push_back(t); });
    // Pairs hold the new state first: {MainMenu, Loading} reads as a change from Loading to
    // MainMenu.
    GameManager::GameStateChanged->Subscribe([this](GameState now, GameState old) { changes.push_back({now, old}); });
  }

  // The index handed out by AddToBuild goes straight into the row, which keeps table and build
  // list in agreement without numbering by hand.
  void Add(const std::string& path, SceneType type, std::function<void()> build) {
    SceneData row;
    row.m_Scene = SceneReference(path);
    row.buildIndex = SceneManager::AddToBuild(path, [build](engine::Scene) { build(); });
    row.sceneType = type;
    rows_.push_back(row);
  }

  engine::Ref<ScenesLoaderManager> Loader() { return ScenesLoaderManager::Instance(); }
  // One flag per table row, so position 3 speaks of the scene with build index 3.
  std::vector<bool> Flags() { return Loader()->LoadedScens(); }
  // Counts instead of testing for presence, because a scene loaded twice by mistake would show up
  // as 2.
  int CopiesLoaded(const std::string& name) {
    int n = 0;
    for (const engine::Scene& s : SceneManager::GetLoadedScenes()) n += s.name() == name ? 1 : 0;
    return n;
  }
  std::size_t BarEntries() { return ProgressBarController::Instance()->Progresses().size(); }
  // Boot, then the first load as the boot manager makes it, until the menu has arrived.
  void BootToMenu() {
    ctx.Boot(0);
    Loader()->FirstLoadForTheScenes();
    // One step brings the base scenes and two more the menu, the same timing the first-load test
    // takes apart.
    Step(3);
    ASSERT_EQ(CopiesLoaded("Menu"), 1);
    // Booting has already announced scenes and changed the state once; without clearing, the exact
    // comparisons in the tests would include that.
    announced.clear();
    changes.clear();
  }

  bool loaderInBoot = true;
  // Concerns Map1 alone; Map2 builds nothing, so loading it brings no loader whatever this says.
  bool loaderInMaps = false;
  std::vector<SceneData> rows_;
  std::vector<SceneType> announced;
  std::vector<std::pair<GameState, GameState>> changes;
};

TEST_F(ScenesLoaderTest, OnlyTheBootSceneIsFlaggedBeforeTheFirstLoad) {
  ctx.Boot(0);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_TRUE(Loader()->IsLoaded(0));
  // The boot scene alone does not count as loaded scenes: Core and Other have yet to come.
  EXPECT_FALSE(Loader()->IsScenesLoaded());
}

TEST_F(ScenesLoaderTest, FirstLoadBringsTheBaseScenesAtOnceAndTheMenuInTheBackgroundOnce) {
  ctx.Boot(0);
  engine::testing::LogCapture log;
  Loader()->FirstLoadForTheScenes();
  // A second call before anything arrived (as the game manager's start makes it) starts nothing again.
  Loader()->FirstLoadForTheScenes();
  // One entry, although the first load was asked for twice and covers three scenes.
  EXPECT_EQ(BarEntries(), 1u);

  // After one step the base scenes are in while the menu, index 3, is still on its way.
  // IsScenesLoaded therefore does not wait for the menu, and the game state stays at Loading until
  // it arrives.
  Step(1);
  EXPECT_TRUE(Loader()->IsScenesLoaded());
  EXPECT_FALSE(Loader()->IsLoaded(3));
  EXPECT_TRUE(Loader()->IsLoading(3));
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Loading);

  Step(2);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, true, false, false}));
  std::vector<std::string> loads;
  for (const auto& line : log.Lines()) {
    // rfind with position 0 matches at the start of the line only, so a message that merely
    // contains the phrase is not taken for a load.
    if (line.text.rfind("Loading scene: ", 0) == 0) loads.push_back(line.text);
  }
  EXPECT_EQ(loads, (std::vector<std::string>{"Loading scene: Core", "Loading scene: Other", "Loading scene: Menu"}));
  for (const char* name : {"Boot", "Core", "Other", "Menu"}) EXPECT_EQ(CopiesLoaded(name), 1) << name;
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::MainMenu);
  EXPECT_EQ(MainMenuManager::Instance()->GameState(), GameState::MainMenu);
  EXPECT_EQ(changes, (std::vector<std::pair<GameState, GameState>>{{GameState::MainMenu, GameState::Loading}}));
}

TEST_F(ScenesLoaderTest, NothingHappensWhenEverySceneIsAlreadyThere) {
  BootToMenu();
  const std::size_t entries = BarEntries();
  // Capturing begins after the boot, otherwise the load messages of BootToMenu would be found
  // below.
  engine::testing::LogCapture log;
  Loader()->FirstLoadForTheScenes();
  Step(3);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Loading scene: "));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Unloaded scene: "));
  EXPECT_EQ(BarEntries(), entries);
}

TEST_F(ScenesLoaderTest, ALoaderMadeBesideAGameplaySceneLoadsTheBaseScenesButNoMenu) {
  loaderInBoot = false;
  ctx.Boot(0);
  // Index 5 is Map2, which builds no objects, so at this point no loader exists and no load has
  // been noted by one.
  SceneManager::LoadScene(5, engine::LoadSceneMode::Additive);
  Step(1);
  GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
  // The loader came after both scenes, so it has to take flags 0 and 5 from what is already loaded
  // rather than from load events.
  EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false, false, false, true}));

  Loader()->FirstLoadForTheScenes();
  Step(3);
  // Flags 1 and 2 are added, while 3 stays false because a gameplay scene is present.
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, false, false, true}));
  EXPECT_EQ(CopiesLoaded("Menu"), 0);
}

TEST_F(ScenesLoaderTest, AGameStartedInsideAMapGetsItsBaseScenesAndNoMenu) {
  loaderInMaps = true;
  ctx.Boot(4);
  // No loader method is called here; the scenes' own objects have to bring in the base scenes.
  Step(4);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, false, true, false}));
  EXPECT_EQ(CopiesLoaded("Menu"), 0);
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::GamePlay);
  // The boot scene's loader was the duplicate and went.
  EXPECT_EQ(static_cast<int>(engine::FindObjectsOfType<ScenesLoaderManager>().size()), 1);
}

TEST_F(ScenesLoaderTest, SwappingMenuAndMapAnnouncesTheKindOfTheLivingManager) {
  BootToMenu();
  engine::testing::LogCapture log;
  // The argument is a position in the list of gameplay scenes, not a build index: 0 means Map1,
  // whose build index is 4.
  std::shared_ptr<engine::AsyncOperation> op = Loader()->LoadGamePlaySceneAsync(0);
  ASSERT_TRUE(op);
  // The menu is unloaded within the call itself, before a step has passed.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Unloaded scene: Menu"));
  // Asked again while it loads, and after it arrived: nothing more.
  EXPECT_FALSE(Loader()->LoadGamePlaySceneAsync(0));
  Step(3);
  ASSERT_TRUE(op->isDone());
  // A null result means there was nothing to start; the count of one copy below confirms it.
  EXPECT_FALSE(Loader()->LoadGamePlaySceneAsync(0));
  EXPECT_EQ(CopiesLoaded("Map1"), 1);
  EXPECT_EQ(CopiesLoaded("Menu"), 0);
  // Once for the scene's kind, once for its living player manager; the state changes once.
  EXPECT_EQ(announced, (std::vector<SceneType>{SceneType::GamePlay, SceneType::GamePlay}));
  EXPECT_EQ(changes, (std::vector<std::pair<GameState, GameState>>{{GameState::GamePlay, GameState::MainMenu}}));
  EXPECT_EQ(PlayerManager::Instance()->GameState(), GameState::GamePlay);
  // Only menu scenes are made active.
  EXPECT_NE(SceneManager::GetActiveScene().name(), "Map1");

  announced.clear();
  // The way back mirrors the way in: the map goes, the menu comes and is made the active scene
  // again.
  Loader()->GetMainMenuScene();
  Step(3);
  EXPECT_EQ(CopiesLoaded("Map1"), 0);
  EXPECT_EQ(CopiesLoaded("Menu"), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::MainMenu);
}

TEST_F(ScenesLoaderTest, AMapArrivingWhileTheMenuLivesFlipsTheStateThreeTimes) {
  BootToMenu();
  // Loading through SceneManager goes past the loader's swap, so the menu is not unloaded and both
  // managers are alive when the map arrives.
  SceneManager::LoadSceneAsync(4, engine::LoadSceneMode::Additive);
  Step(3);
  // First comes the kind of the arriving scene, then one announcement for each living manager,
  // menu before player. The state follows each one: MainMenu to GamePlay, back to MainMenu, then
  // GamePlay again, which makes the three changes.
  EXPECT_EQ(announced, (std::vector<SceneType>{SceneType::GamePlay, SceneType::UI, SceneType::GamePlay}));
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::GamePlay);
}

TEST_F(ScenesLoaderTest, ALevelNumberOutsideTheGameplayListIsRefusedWithoutTouchingTheMenu) {
  BootToMenu();
  engine::testing::LogCapture log;
  // The table has two gameplay scenes, so 0 and 1 are valid and 2 is the first number past the
  // end. The range has to be checked before the menu is unloaded, or a refused call would leave
  // the player with no screen.
  EXPECT_FALSE(Loader()->LoadGamePlaySceneAsync(2));
  EXPECT_FALSE(Loader()->LoadGamePlaySceneAsync(-1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level number 2"));
  // Gives a wrongly queued load or unload time to show before the menu is counted.
  Step(3);
  EXPECT_EQ(CopiesLoaded("Menu"), 1);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Unloaded scene: "));
}

TEST_F(ScenesLoaderTest, AScenePastTheTableIsAnnouncedAsOtherAndHasNoFlag) {
  SceneManager::AddToBuild("Scenes/Extra.scene", [](engine::Scene) {});
  ctx.Boot(0);
  std::vector<SceneType> kinds;
  ScenesLoaderManager::SceneLoaded->Subscribe([&](SceneType t, engine::Scene) { kinds.push_back(t); });
  // The table was filled with rows 0 to 5 in the constructor, so scene 6 is in the build but has
  // no row to give its kind.
  SceneManager::LoadScene(6, engine::LoadSceneMode::Additive);
  Step(1);
  EXPECT_EQ(kinds, (std::vector<SceneType>{SceneType::Other}));
  EXPECT_FALSE(Loader()->IsLoaded(6));
  // Setting a flag past the end must be ignored; the list keeps its six entries instead of
  // growing.
  Loader()->SetGamePlaySceneLoaded(6);
  EXPECT_EQ(Flags().size(), 6u);
}

using ScenesTable = test_support::ContextFixture;

TEST_F(ScenesTable, RowsAreSortedByKindInTableOrderAndAMissingTableIsEmpty) {
  engine::testing::LogCapture log;
  // This fixture registers no table, so the look-up logs a warning and yields an empty one. The
  // second call below has to return that same object.
  engine::Ref<ScenesDataScriptables> empty = ScenesDataScriptables::Instance();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->scene.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ScenesData/ScenesDataScriptables"));
  EXPECT_EQ(ScenesDataScriptables::Instance(), empty);

  GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
  ScenesLoaderManager::Instance()->FirstLoadForTheScenes();
  Step();
  // With no rows there is nothing to load, and the first load has to get through an empty table
  // quietly.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Loading scene: "));

  const auto row = [](const char* path, int index, SceneType type) {
    SceneData d;
    d.m_Scene = SceneReference(path);
    d.buildIndex = index;
    d.sceneType = type;
    return d;
  };
  engine::Resources::Register<ScenesDataScriptables>("Tests/Table", [&](ScenesDataScriptables& t) {
    // Map2 stands before Map1 on purpose: sorting by name would turn them round, table order keeps
    // them.
    t.scene = {row("A/Map2.scene", 0, SceneType::GamePlay), row("A/Boot.scene", 1, SceneType::Boot),
               row("A/Map1.scene", 2, SceneType::GamePlay)};
  });
  engine::Ref<ScenesDataScriptables> table = engine::Resources::Load<ScenesDataScriptables>("Tests/Table");
  ASSERT_TRUE(table);
  // The setup function sets nothing but scene, so the lists per kind must have been filled by the
  // time Load returns.
  ASSERT_EQ(table->gamePlayScenes.size(), 2u);
  // SceneName drops folder and extension: "A/Map2.scene" gives "Map2".
  EXPECT_EQ(table->gamePlayScenes[0].SceneName(), "Map2");
  EXPECT_EQ(table->gamePlayScenes[1].SceneName(), "Map1");
  EXPECT_EQ(table->bootScenes.size(), 1u);
  EXPECT_TRUE(table->coreScenes.empty());
}

}  // namespace scenes_loader_test
