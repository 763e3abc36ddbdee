/*
 * Boots the start-up scenes against an embedded backend in a temporary directory, steps frames
 * until the main menu is up and the loading bar is complete, and then checks the order of the
 * queued requests and what the managers hold. Two static events supply the record of requests and
 * the moment of completion; they are subscribed before Boot so that the first request is not
 * missed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/loading/ProgressBarController.h"
#include "backend/BackendQueueManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "tests/support/CurrentContext.h"

namespace backend_test {
namespace {

using Names = std::vector<std::string>;

class ClientsBootTest : public ::testing::Test {
 protected:
  ClientsBootTest() {
    // mkdtemp writes the real name over the X's in this buffer, so `pattern` is the directory's
    // path afterwards. Failure throws because gtest's ASSERT macros cannot be used in a
    // constructor.
    std::string pattern = (std::filesystem::temp_directory_path() / "clients-boot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~ClientsBootTest() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

// The game as ./play starts it: the start-up scenes on the embedded backend, up to the main menu with the loading
// bar complete.
TEST_F(ClientsBootTest, AfterTheSignInTheLoadsRunInOrderBehindTheLoadingBarAndFillTheManagers) {
  engine::ContextOptions options = test_support::WithGameContent(test_support::Quiet(dir));
  engine::Context ctx(options);
  engine::Context::Scope scope(ctx);
  engine::testing::LogCapture log;
  content::backend::EmbeddedBackend backend(dir);
  ASSERT_TRUE(backend.IsRunning());
  Names dispatched;
  BackendQueueManager::OnCurruntQueueElement->Subscribe([&](std::string name) { dispatched.push_back(name); });
  Names sentWhenComplete;
  Names entries;
  int completions = 0;
  ProgressBarController::OnloadingCompleteAction->Subscribe([&] {
    ++completions;
    // A copy taken at the moment of completion: any request sent later would be in `dispatched`
    // but not here.
    sentWhenComplete = dispatched;
    for (const auto& entry : ProgressBarController::Instance()->Progresses()) {
      // Other kinds of entry may share the bar, so only those made for queued requests are kept.
      if (entry->TypeName() == "ProgressBar_BackEndQueueOperation") entries.push_back(entry->GetProgressID());
    }
  });

  ctx.Boot(0);
  auto inMenu = [] {
    return GameManager::IsInitialized() && GameManager::Instance()->GameState() == GameState::MainMenu;
  };
  // At most 600 frames of 1/30 second, 20 seconds of game time. Waiting for the network before
  // each frame keeps the result independent of how fast the backend answers. If the wait or the
  // frames run out, the checks below report it.
  for (int frame = 0; frame < 600 && !(completions > 0 && inMenu()); ++frame) {
    if (!engine::testing::WaitForNetworkIdle(ctx)) break;
    ctx.Frame(1.0f / 30);
  }
  ASSERT_TRUE(inMenu());
  ASSERT_EQ(completions, 1);

  // Last, the menu's loot-box manager asks once for the free box the new account lacks.
  const Names loads{"Authenticate",       "GetTitleData",     "GetTitleNews",
                    "GetAccountInfo",     "RefreshCharacterWeaponsCatalog", "RefreshInventory",
                    "GetPlayerStatistic", "ExecureCLoudScript GrantFreeLootBox"};
  // Eight requests are sent but only seven have an entry on the bar: the loot-box grant is queued
  // without one.
  EXPECT_EQ(dispatched, loads);
  EXPECT_EQ(sentWhenComplete, loads) << "the bar waited for every load";
  // Each load had its entry on the bar, in the order they were queued.
  EXPECT_EQ(entries, (Names{"Authenticate", "GetTitleData", "GetTitleNews", "GetAccountInfo",
                            "RefreshCharacterWeaponsCatalog", "RefreshInventory", "GetPlayerStatistic"}));

  const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
  ASSERT_TRUE(title);
  EXPECT_TRUE(*title->primaryTitleData);
  EXPECT_EQ(title->titleNews->size(), 2u);
  EXPECT_NE(title->RunningVersionData(), nullptr);
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  EXPECT_EQ(catalog->catalogItemList->count(*catalog->CatalogVersion), 1u);
  EXPECT_FALSE(catalog->playerInvintory->empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // Lets open requests finish while the backend and the context are still alive; both are
  // destroyed when the test returns.
  ctx.Quit();
  engine::testing::WaitForNetworkIdle(ctx);
}

}  // namespace
}  // namespace backend_test
