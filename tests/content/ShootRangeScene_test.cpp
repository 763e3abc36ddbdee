// The shooting range through the game's own start-up: the menu's range button loads the range level, the player
// shoots the dummies once the round runs, a destroyed dummy comes back, and the results' home button returns to the
// menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "app/boot/GameManager.h"
#include "app/loading/ProgressBarController.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "app/seams/MenuEvents.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/backend/EmbeddedBackend.h"
#include "content/range/ShootRangeScene.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "engine/ui/Button.h"
#include "modes/ShootRange.h"
#include "modes/ShootRangeManager.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/net/NetworkManager.h"

namespace range_content_test {
namespace {

using engine::SceneManager;
using engine::Vector3;

// Boots the real game against a backend and an HTTP server that both live in this process, and
// steps it frame by frame. The helpers come in layers: Frame advances once, FramesUntil and
// Seconds repeat it, and ShootAt uses Seconds to let the input take effect.
class ShootRangeSceneTest : public test_support::GameContentFixture {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  ShootRangeSceneTest() {
    // The backend sits in an optional so that it is built here and can be destroyed in TearDown at
    // a chosen moment, before the base fixture is taken down.
    backend.emplace(std::filesystem::path());
    server.Serve("/page", 200, "<!doctype html><html></html>", "text/html");
    server.Serve("/api/json/utc/now", 200, R"({"currentFileTime":133000000000000000})", "application/json");
    server.Start();
    // The game's connection check, time service and ping are pointed at the local server. Its
    // address and port are read after Start, once it is listening.
    HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
    s.internetCheckUrl = server.Url("/page");
    s.timeServiceUrl = server.Url("/api/json/utc/now");
    s.pingHost = "127.0.0.1";
    s.pingPort = server.port();
    s.requestTimeoutMs = 30000;
    // One hour in milliseconds, far beyond the few simulated seconds the test runs, so no repeated
    // check falls into it.
    s.checkIntervalMs = 3'600'000;
    // Counts completed loadings; the test waits for the first before it looks at the menu.
    ProgressBarController::OnloadingCompleteAction->Subscribe([this] { ++completions; });
  }
  void TearDown() override {
    // Requests still under way are let finish before the backend they may need is destroyed.
    engine::testing::WaitForNetworkIdle(ctx);
    backend.reset();
    ContextFixture::TearDown();
  }

  void Frame() {
    // Network answers arrive in real time while frames are simulated. Waiting for them first keeps
    // the frame limits below from running out while an answer is still on its way.
    engine::testing::WaitForNetworkIdle(ctx);
    ctx.Frame(kFrame);
  }
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frame. The default limit of 600 frames is 10 s of game time.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }
  void Seconds(float seconds) {
    for (int i = 0; i < test_support::FramesIn(seconds, kFrame); ++i) Frame();
  }

  // Finds an object by name that is active along with all its parents; the first match wins, and
  // null means that none is showing.
  static engine::Ref<engine::GameObject> Shown(const std::string& name) {
    for (const engine::Ref<engine::Transform>& t : engine::FindObjectsOfType<engine::Transform>(false)) {
      if (t->gameObject().name() == name && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  static bool ActiveSceneIs(const std::string& name) { return SceneManager::GetActiveScene().name() == name; }
  static bool Loaded(std::string_view path) { return SceneManager::GetSceneByPath(path).isLoaded(); }

  static engine::Ref<HealthControllerFramework> DummyHealth(const engine::Ref<engine::GameObject>& dummy) {
    return dummy->GetComponent<HealthControllerFramework>();
  }
  // The first dummy that is down, or none.
  engine::Ref<engine::GameObject> FallenDummy() const {
    // A dummy counts as down while its object is switched off, which is also how its return is
    // noticed later. The spawner must have been set by the test before this is called.
    for (const engine::Ref<engine::GameObject>& d : spawner->Dummies()) {
      if (!d->activeSelf()) return d;
    }
    return nullptr;
  }

  // Turns the player until its muzzle points, flat, at `target`, then aims and fires one shot.
  void ShootAt(const Vector3& target) {
    engine::Ref<InputControllerBase> feeder = player->GetComponent<InputControllerBase>();
    engine::Ref<WeaponController> weapon =
        player->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
    // Turning the player also moves the muzzle, which changes the direction from it to the target.
    // Measuring again after each short turn brings the aim closer; one pass would keep the error
    // of the first position.
    for (int i = 0; i < 3; ++i) {
      Vector3 direction = target - weapon->MasterShootPoint->position();
      direction.y = 0.0f;
      feeder->FEED_LookVector(direction.normalized());
      Seconds(0.04f);
    }
    feeder->FEED_Aim();
    // Aiming is given a few frames to take effect before the shot is fed.
    Seconds(0.05f);
    feeder->FEED_Fire();
  }

  std::optional<content::backend::EmbeddedBackend> backend;
  engine::testing::LoopbackHttpServer server;
  int completions = 0;
  // Empty until the test has loaded the range; the helpers above dereference the spawner and the
  // player without a check.
  engine::Ref<MatchManager> hub;
  engine::Ref<ShootRangeSpawner> spawner;
  engine::Ref<PlayerController> player;
};

TEST_F(ShootRangeSceneTest, TheRangeButtonLoadsTheRangeWhoseDummiesTakeShotsOnceTheRoundRunsAndHomeReturnsToTheMenu) {
  ctx.Boot(0);
  // Both are needed: loading may complete before the button is on screen.
  ASSERT_TRUE(FramesUntil([&] { return completions > 0 && Shown("ShootRangeButton"); }));
  ASSERT_TRUE(ActiveSceneIs("MainMenu"));
  engine::Ref<ShootRangeManager> manager = engine::FindObjectOfType<ShootRangeManager>();
  ASSERT_TRUE(manager);
  const auto& levels = ScenesDataScriptables::Instance()->gamePlayScenes;
  // Both bounds are asserted because the index is then used on the level list unchecked.
  ASSERT_LT(manager->ShootRangeSceneIndex.index, static_cast<int>(levels.size()));
  ASSERT_GE(manager->ShootRangeSceneIndex.index, 0);
  EXPECT_EQ(levels[static_cast<std::size_t>(manager->ShootRangeSceneIndex.index)].m_Scene.ScenePath(),
            content::range::kShootRangeScene);

  // A new account's name prompt and the news lie over the menu: the button is pressed, not tapped through them.
  Shown("ShootRangeButton")->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return Loaded(content::range::kShootRangeScene); }));
  // The range makes itself the active scene as it loads; the menu goes.
  EXPECT_TRUE(ActiveSceneIs("ShootRange"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Scene Loaded = True"));
  ASSERT_TRUE(FramesUntil([&] { return !Loaded("Scenes/MainMenu.scene"); }));
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::GamePlay);

  // Taken after the menu has unloaded, and checked below to belong to the active range scene.
  hub = MatchManager::Instance();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->gameObject().scene(), SceneManager::GetActiveScene());
  engine::Ref<ShootRange> range = engine::Ref<IMatchController>(hub->CurrentMatchController()).As<ShootRange>();
  ASSERT_TRUE(range);
  spawner = range->Spawner;
  player = range->MyPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->gameObject().scene(), SceneManager::GetActiveScene());
  ASSERT_EQ(spawner->Dummies().size(), 5u);
  ASSERT_EQ(hub->GetState(), MatchState::PreRoundStart);

  // The round runs for good about a second after the range starts; the player's shots land from then on.
  ASSERT_TRUE(FramesUntil([&] { return hub->GetState() == MatchState::RoundRunning; }, 90));
  const engine::Ref<engine::GameObject> target = spawner->Dummies().front();
  // One unit above the dummy's origin. ShootAt flattens the direction, so just x and z of this
  // point steer the aim.
  const Vector3 at = target->transform().position() + Vector3(0.0f, 1.0f, 0.0f);

  // Each round start refills the utility, without limit in the range.
  engine::Ref<InventoryItem> utility = player->GetComponent<PlayerInventoryController>()->GetUtility();
  ASSERT_TRUE(utility);
  // The largest 32-bit value stands for ammunition without limit.
  EXPECT_EQ(utility.As<WeaponController>()->CurrentAmmo(), std::numeric_limits<std::int32_t>::max());

  engine::Ref<engine::GameObject> fallen;
  // Up to 20 shots with at most 30 frames, half a second, after each for the projectile to arrive.
  // Any dummy that falls ends the loop, not just the one aimed at.
  for (int shot = 0; shot < 20 && !fallen; ++shot) {
    ShootAt(at);
    for (int i = 0; i < 30 && !fallen; ++i) {
      Frame();
      fallen = FallenDummy();
    }
  }
  ASSERT_TRUE(fallen) << "no dummy went down";
  // The two waits bracket a return after three seconds: still down 2.9 s after the fall was seen,
  // up again by 3.1 s.
  Seconds(2.9f);
  EXPECT_FALSE(fallen->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(fallen->activeSelf());
  EXPECT_FALSE(DummyHealth(fallen)->IsDead());
  EXPECT_FLOAT_EQ(DummyHealth(fallen)->GetHealth(), 1.0f);
  EXPECT_EQ(hub->GetState(), MatchState::RoundRunning);

  // Raises the event of the results' home button directly, without waiting for a results screen,
  // as the round is still running.
  UIEvents::Game_Results_HomeButton->Invoke();
  ASSERT_TRUE(FramesUntil([&] { return Loaded("Scenes/MainMenu.scene") && ActiveSceneIs("MainMenu"); }));
  ASSERT_TRUE(FramesUntil([&] { return !Loaded(content::range::kShootRangeScene); }));
  EXPECT_EQ(GameManager::Instance()->GameState(), GameState::MainMenu);
  EXPECT_TRUE(FramesUntil([&] { return static_cast<bool>(Shown("ShootRangeButton")); }));
  // Covers the whole trip, from start-up to the range and back, so an error logged at any step
  // fails the test.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace range_content_test
