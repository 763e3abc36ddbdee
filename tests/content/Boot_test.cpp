/*
 * Boots the game's real scene list against an in-process backend and a loopback web server, and
 * checks that start-up ends in the main menu with each scene loaded once. The fixture redirects
 * the connectivity monitor and the web clock before any scene runs, then counts completions of the
 * loading bar. Tests advance by whole frames, letting the network go idle before each one, so that
 * web answers do not depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/GameManager.h"
#include "app/boot/MainMenuManager.h"
#include "app/loading/ProgressBarController.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "app/time/GlobalTimeManager.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/OnlineServices.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/net/NetworkManager.h"

namespace boot_content_test {

using engine::SceneManager;

class BootContentTest : public test_support::GameContentFixture {
 protected:
  BootContentTest() {
    // The backend in process, as the game has it, so that the start-up signs in; the monitor's pages come from
    // the test's own server below.
    backend.emplace(std::filesystem::path());
    // The pages are registered before the server starts, so no request can arrive ahead of its
    // answer.
    server.Serve("/page", 200, "<!doctype html><html></html>", "text/html");
    server.Serve("/api/json/utc/now", 200, R"({"currentFileTime":133000000000000000})", "application/json");
    server.Start();
    // No test reaches a public host: the monitor and the web time go to the loopback server.
    HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
    s.internetCheckUrl = server.Url("/page");
    s.timeServiceUrl = server.Url("/api/json/utc/now");
    s.pingHost = "127.0.0.1";
    s.pingPort = server.port();
    s.requestTimeoutMs = 30000;
    // 3,600,000 ms is one hour, so a repeated check falls far outside the simulated time of a
    // test.
    s.checkIntervalMs = 3'600'000;
    ProgressBarController::OnloadingCompleteAction->Subscribe([this] { ++completions; });
  }
  // Requests still in flight are allowed to finish before the backend is destroyed, and the base
  // fixture is torn down last.
  void TearDown() override {
    engine::testing::WaitForNetworkIdle(ctx);
    backend.reset();
    ContextFixture::TearDown();
  }

  // Runs up to maxFrames frames of 1/60 second, so the default 300 cover five simulated seconds.
  // Gives up at once if the network does not become idle. The condition is tested again after the
  // loop, so success on the last frame still counts.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 300) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      if (!engine::testing::WaitForNetworkIdle(ctx)) return false;
      ctx.Frame(1.0f / 60);
    }
    return done();
  }
  // Counts by name instead of stopping at the first match, so that a scene loaded twice shows up
  // as 2.
  int CopiesLoaded(const std::string& name) {
    int n = 0;
    for (const engine::Scene& s : SceneManager::GetLoadedScenes()) n += s.name() == name ? 1 : 0;
    return n;
  }

  // Optional so that TearDown can destroy it at a chosen moment, ahead of the base fixture.
  std::optional<content::backend::EmbeddedBackend> backend;
  engine::testing::LoopbackHttpServer server;
  int completions = 0;
};

TEST_F(BootContentTest, TheSceneTableMatchesTheBuildList) {
  engine::Ref<ScenesDataScriptables> table = ScenesDataScriptables::Instance();
  ASSERT_EQ(static_cast<int>(table->scene.size()), SceneManager::sceneCountInBuildSettings());
  for (const SceneData& row : table->scene) {
    // A row's build index and its scene path must point to the same scene, or loading by one would
    // open something other than the other names.
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(row.buildIndex).path(), row.m_Scene.ScenePath());
  }
  ASSERT_EQ(table->bootScenes.size(), 1u);
  EXPECT_EQ(table->bootScenes[0].buildIndex, 0);
  EXPECT_FALSE(table->mainMenuScenes.empty());
}

TEST_F(BootContentTest, TheBootSceneBringsTheGameToTheMainMenuBehindACompletedLoadingBar) {
  // Created before Boot so that the earliest load messages and errors are captured.
  engine::testing::LogCapture log;
  ctx.Boot(0);
  ASSERT_TRUE(FramesUntil(
      [&] { return GameManager::IsInitialized() && GameManager::Instance()->GameState() == GameState::MainMenu; }));
  EXPECT_EQ(MainMenuManager::Instance()->GameState(), GameState::MainMenu);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
  ASSERT_TRUE(FramesUntil([&] { return completions > 0; }));
  // Half a second of further frames gives a second completion the chance to appear; the bar must
  // finish exactly once.
  for (int i = 0; i < 30; ++i) ctx.Frame(1.0f / 60);
  EXPECT_EQ(completions, 1);

  std::vector<std::string> loads;
  for (const auto& line : log.Lines()) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Boot is missing from the expected list because the test starts it directly.
    if (line.text.rfind("Loading scene: ", 0) == 0) loads.push_back(line.text);
  }
  EXPECT_EQ(loads,
            (std::vector<std::string>{"Loading scene: Core", "Loading scene: Other", "Loading scene: MainMenu"}));
  for (const char* name : {"Boot", "Core", "Other", "MainMenu"}) EXPECT_EQ(CopiesLoaded(name), 1) << name;
  EXPECT_TRUE(ScenesLoaderManager::Instance()->IsScenesLoaded());

  EXPECT_TRUE(services::analytics::AnalyticsService::IsInitialized());
  EXPECT_EQ(services::analytics::OnlineServices::Environment(), "production");
  ASSERT_FALSE(services::analytics::AnalyticsService::Events().empty());
  EXPECT_EQ(services::analytics::AnalyticsService::Events().front()["id"], "MainMenu:FirstOpenMainMenu");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // The server clock was started with the core scene and has its web answer.
  ASSERT_TRUE(FramesUntil([] { return *GlobalTimeManager::serverTimeDownloaded; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Server Time Downloaded: "));
  // One request shows that the clock asked once and did not repeat the download.
  EXPECT_EQ(server.RequestCount("/api/json/utc/now"), 1);
}

}  // namespace boot_content_test
