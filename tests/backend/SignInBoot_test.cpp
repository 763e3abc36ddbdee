#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/loading/ProgressBarController.h"
#include "backend/BackendQueueManager.h"
#include "backend/PlayFabAuthManager.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "services/backend/BackendClient.h"
#include "tests/backend/FakeOwner.h"
#include "tests/support/CurrentContext.h"

namespace backend_test {
namespace {

using Names = std::vector<std::string>;

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "signin-boot-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// One run of the game on a data folder: booted through the start-up scenes with the embedded backend, as ./play
// runs, with three backend managers that queue a load each when the sign-in succeeds and end it a few frames after
// it is sent.
class GameRun {
 public:
  static constexpr float kFrame = 1.0f / 30;

  explicit GameRun(const std::filesystem::path& dir)
      : running(test_support::WithGameContent(test_support::Quiet(dir))), backend(dir) {
    BackendQueueManager::OnCurruntQueueElement->Subscribe([this](std::string name) { dispatched.push_back(name); });
    PlayFabAuthManager::OnNewUser->Subscribe([this] { ++newUsers; });
    ProgressBarController::OnloadingCompleteAction->Subscribe([this] { completedAt.push_back(frame); });
    engine::Ref<engine::GameObject> host = engine::GameObject::Create("Backend managers");
    engine::DontDestroyOnLoad(host);
    for (const auto& [name, priority] : {std::pair<const char*, int>{"GetAccountInfo", 100}, {"GetTitleData", 10},
                                         {"RefreshCharacterWeaponsCatalog", 100}}) {
      engine::Ref<FakeOwner> owner = host->AddComponent<FakeOwner>();
      owner->end.Subscribe([this, name = std::string(name)](engine::Ref<engine::Object>, EventArgs) {
        endedAt[name] = frame;
      });
      owners.push_back(owner);
      PlayFabAuthManager::OnAuthSuccess->Subscribe([owner, name = std::string(name), priority](auto) {
        BackendQueueManager::Instance()->AddBackEndRequist(owner->Request(name), engine::Ref<IQueueable>(owner),
                                                           true, priority, name);
      });
    }
  }

  ~GameRun() {
    ctx.Quit();
    engine::testing::WaitForNetworkIdle(ctx);
  }

  // Boots and steps until the menu is there and every load has ended.
  void Play() {
    ctx.Boot(0);
    std::map<const FakeOwner*, int> sentAt;
    for (; frame < 600; ++frame) {
      if (!engine::testing::WaitForNetworkIdle(ctx)) break;
      ctx.Frame(kFrame);
      for (const engine::Ref<FakeOwner>& owner : owners) {
        if (owner->sent.empty()) continue;
        auto [it, fresh] = sentAt.emplace(owner.TryGet(), frame);
        if (!fresh && frame - it->second == 5) owner->End();
      }
      if (endedAt.size() == owners.size() && !completedAt.empty() && InMainMenu()) break;
    }
  }

  static bool InMainMenu() {
    return GameManager::IsInitialized() && GameManager::Instance()->GameState() == GameState::MainMenu;
  }

  test_support::CurrentContext running;
  engine::Context& ctx = running.context;
  content::backend::EmbeddedBackend backend;
  std::vector<engine::Ref<FakeOwner>> owners;
  Names dispatched;
  std::map<std::string, int> endedAt;
  std::vector<int> completedAt;
  int newUsers = 0;
  int frame = 0;
};

class SignInBootTest : public ::testing::Test {
 protected:
  SignInBootTest() : dir(MakeTempDir()) {}
  ~SignInBootTest() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

TEST_F(SignInBootTest, TheStartUpSignsInWithTheCustomIdAndTheLoadsLeaveBehindTheLoadingBar) {
  std::string player;
  {
    GameRun run(dir);
    const engine::testing::LogCapture& log = run.running.logs;
    ASSERT_TRUE(run.backend.IsRunning());
    run.Play();
    ASSERT_TRUE(GameRun::InMainMenu());
    player = PlayFabAuthManager::PlayFabId();
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(run.newUsers, 1);
    EXPECT_FALSE(PlayFabAuthManager::PhotonToken().empty());
    EXPECT_EQ(PlayFabAuthManager::AuthType(), Authtypes::GameCenterGooglePlay);

    // The sign-in first, then the loads by priority, each after the one before it ended. Within a priority they
    // leave in the order they were queued: these three subscribed before the core scene's managers.
    // Last, the menu's loot-box manager asks once for the free box the new account lacks.
    EXPECT_EQ(run.dispatched, (Names{"Authenticate", "GetTitleData", "GetTitleData", "GetTitleNews", "GetAccountInfo",
                                     "RefreshCharacterWeaponsCatalog", "GetAccountInfo",
                                     "RefreshCharacterWeaponsCatalog", "RefreshInventory", "GetPlayerStatistic",
                                     "ExecureCLoudScript GrantFreeLootBox"}));
    ASSERT_EQ(run.endedAt.size(), 3u);
    EXPECT_LT(run.endedAt["GetTitleData"], run.endedAt["GetAccountInfo"]);
    EXPECT_LT(run.endedAt["GetAccountInfo"], run.endedAt["RefreshCharacterWeaponsCatalog"]);
    // The bar waited for the last of them, and completed once.
    ASSERT_EQ(run.completedAt.size(), 1u);
    EXPECT_GE(run.completedAt[0], run.endedAt["RefreshCharacterWeaponsCatalog"]);

    // The account is the one of the engine's device id under the custom id.
    std::optional<services::backend::LoginResult> again;
    services::backend::BackendClient::LoginWithCustomID(
        {"", engine::SystemInfo::deviceUniqueIdentifier(), false},
        [&](const services::backend::LoginResult& r) { again = r; }, [](const auto&) {});
    run.ctx.Frame(GameRun::kFrame);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->PlayFabId, player);

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const engine::LogLine& line : log.Lines()) {
      EXPECT_EQ(line.text.find(player), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(PlayFabAuthManager::SessionTicket()), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(PlayFabAuthManager::PhotonToken()), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(engine::SystemInfo::deviceUniqueIdentifier()), std::string::npos) << line.text;
    }
  }

  // The next run on the same data folder is the same device: the same account, the saved sign-in type.
  GameRun next(dir);
  EXPECT_TRUE(next.ctx.GetPrefs().HasKey(PlayFabAuthManager::kAuthTypeKey)) << "saved, not the default";
  EXPECT_EQ(PlayFabAuthManager::AuthType(), Authtypes::GameCenterGooglePlay);
  next.Play();
  ASSERT_TRUE(GameRun::InMainMenu());
  EXPECT_EQ(*PlayFabAuthManager::Instance()->m_lastAuthType, Authtypes::GameCenterGooglePlay);
  EXPECT_EQ(PlayFabAuthManager::PlayFabId(), player);
  EXPECT_EQ(next.newUsers, 0);
}

}  // namespace
}  // namespace backend_test
