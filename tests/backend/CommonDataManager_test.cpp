/*
 * Covers CommonDataManager as a facade: its calls are made through the instance, and the results
 * are compared with the managers, settings and recorded requests behind it. Each test builds a
 * ClientRig, signs in, makes its calls and uses Run to let queued requests finish. Seed edits,
 * injected title-data failures and the news subscription come before SignIn, because signing in is
 * what triggers those reads.
 */
#include "backend/CommonDataManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/localization/ArabicExtensionMethods.h"
#include "engine/core/testing/LogCapture.h"
#include "services/backend/BackendSettings.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using services::backend::Json;

// In development the development key wins, otherwise the running build's entry does. Whichever
// mode applies, a missing value falls back to the settings and never to the other mode's value:
// development without the key yields "settings-version" although an entry exists.
TEST(CommonDataManager, TheRealtimeAppVersionComesFromTheTitleDataOrTheSettings) {
  struct Case {
    const char* name;
    bool development;
    std::optional<std::string> devKey;  // "photon_appversion_development"
    std::optional<std::string> entry;   // the running build's photon_version
    bool titleData;
    std::string expected;
  };
  // A value found nowhere in the seed, so a match proves that the fallback was taken.
  const std::string settings = "settings-version";
  const std::vector<Case> cases{
      {"development with the key", true, "dev", "entry", true, "dev"},
      {"development without the key", true, std::nullopt, "entry", true, settings},
      {"development before title data", true, "dev", "entry", false, settings},
      {"the running build's entry", false, "dev", "entry", true, "entry"},
      {"no entry", false, "dev", std::nullopt, true, settings},
      {"before title data", false, "dev", "entry", false, settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRig rig;
    services::backend::BackendSettings::Instance()->RealtimeAppVersion = settings;
    rig.EditSeed([&](Json& seed) {
      Json& data = seed["TitleData"];
      // Cleared first, so that a case without the key does not inherit one from the rig's seed.
      data.erase("photon_appversion_development");
      if (c.devKey) data["photon_appversion_development"] = *c.devKey;
      // Replacing the whole object drops any entry the seed had for the running build, which the
      // "no entry" case depends on.
      data["GameVersionData"] = Json::object();
      if (c.entry)
        data["GameVersionData"][PlayFabTitleManager::RunningApplicationVersion()]["photon_version"] = *c.entry;
    });
    ClientRig::Development(false, c.development, false);
    // Must be armed before SignIn. The title-data read then fails, and both modes have to do
    // without the values seeded above.
    if (!c.titleData) rig.FailNext("GetTitleData");
    rig.SignIn();
    EXPECT_EQ(CommonDataManager::Instance()->GetPhotonAppVersion(), c.expected);
  }
}

TEST(CommonDataManager, IdentityAndVersionsAreTheManagersOwn) {
  ClientRig rig;
  rig.SignIn();
  const engine::Ref<CommonDataManager> facade = CommonDataManager::Instance();
  EXPECT_EQ(facade->GetPlayerPlayFadID(), PlayFabAuthManager::PlayFabId());
  EXPECT_FALSE(facade->GetPhotonAuthToken().empty());
  EXPECT_EQ(facade->GetPhotonAppID(), services::backend::BackendSettings::Instance()->RealtimeAppId);
  EXPECT_EQ(facade->CatalogVersion(), "main_balance_v1.0");
  EXPECT_EQ(facade->GetMainCatalogueData().size(), 1u);
  EXPECT_EQ(facade->GetPlayerVirtualCurrencies().find("GM")->second, 50);
  EXPECT_TRUE(facade->GetLeaderboardData().empty());
}

TEST(CommonDataManager, APurchaseReportsTheInventoryThatHoldsItAndReadsAndNewsAreRelayed) {
  ClientRig rig;
  std::vector<std::string> news;
  // Subscribed before SignIn because the news arrives during it; a later subscription would miss
  // both items.
  CommonDataManager::OnTitleNewsHere->Subscribe([&](const PlayFabTitleManager::TitleNews& items) {
    for (const auto& item : items) news.push_back(item.Title);
  });
  rig.SignIn();
  EXPECT_EQ(news.size(), 2u);
  const engine::Ref<CommonDataManager> facade = CommonDataManager::Instance();
  std::vector<std::string> heard;
  // Counts the boxes in the inventory handed to the callback, which shows whether that inventory
  // was read before or after the purchase took effect.
  auto boxes = [](const CommonDataManager::Inventory& inventory) {
    int n = 0;
    for (const auto& item : inventory) n += item.ItemId == "tarnvale.container.common" ? 1 : 0;
    return std::to_string(n);
  };
  facade->PurchaseItemForThePlayer("tarnvale.container.common", 400, "CN", facade->CatalogVersion(),
                                   [&](bool ok, const CommonDataManager::Inventory& inventory) {
                                     heard.push_back(std::string(ok ? "bought " : "refused ") + boxes(inventory));
                                   });
  facade->PurchaseItemForThePlayer("tarnvale.container.common", 1, "CN", facade->CatalogVersion(),
                                   [&](bool ok, const CommonDataManager::Inventory& inventory) {
                                     heard.push_back(std::string(ok ? "bought " : "refused ") + boxes(inventory));
                                   });
  // Both purchases are pending together. The refusal is heard first with no box, while the
  // accepted one reports an inventory that already contains the box it bought.
  rig.Run(0.3f);
  // A separate read confirms the count: still one box, so the refused purchase left nothing
  // behind.
  facade->GetInventoryData([&](bool ok, const CommonDataManager::Inventory& inventory) {
    heard.push_back(std::string(ok ? "read " : "unread ") + boxes(inventory));
  });
  rig.Run(0.2f);
  EXPECT_EQ(heard, (std::vector<std::string>{"refused 0", "bought 1", "read 1"}));
}

TEST(CommonDataManager, TheExperienceReadAsksOnlyForExpDataAndTheStatisticIsPostedAtVersionZero) {
  ClientRig rig;
  rig.SignIn();
  const engine::Ref<CommonDataManager> facade = CommonDataManager::Instance();
  int reads = 0;
  // The callback only counts, as the point is the request: its Keys must name ExpData and nothing
  // else.
  facade->GetPlayerRankAndExpData([&](const auto&) { ++reads; });
  // Nobody waits for this post, so a null callback is passed and the recorded body is checked
  // instead.
  facade->UpdatingPlayerStatstics("Kills", 4, nullptr);
  // Left empty until the callback runs, so comparing it with 1 checks both that an answer came and
  // that it held one entry.
  std::optional<std::size_t> board;
  facade->GetLeaderboardData("Kills", 0, [&](const PlayFabPlayerStatistics::Entries& e) { board = e->size(); });
  rig.Run(0.3f);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(rig.connection->Sent("GetUserReadOnlyData").at(0)["Keys"], Json::array({"ExpData"}));
  EXPECT_EQ(rig.connection->Sent("UpdatePlayerStatistics").at(0)["Statistics"],
            Json::parse(R"([{"StatisticName":"Kills","Value":4,"Version":0}])"));
  EXPECT_EQ(board, 1u);
}

// Each facade method must place its arguments under the right names. In the fusion call the third
// argument, "c", becomes grantedItemId, although it is written after the currency in the body.
TEST(CommonDataManager, TheCloudFunctionsGetTheirArgumentsInOrder) {
  ClientRig rig;
  rig.SignIn();
  const engine::Ref<CommonDataManager> facade = CommonDataManager::Instance();
  int answers = 0;
  auto count = [&](const CloudFunctionsManager::Answer&) { ++answers; };
  Json match = Json::object();
  match["wonGame"] = false;
  match["kills"] = 1;
  facade->ProcessMatchResults(match, count);
  facade->HandlePlayerWon(count);
  facade->GrantItemToPlayer("tarnvale.weapon.shotgun", count);
  facade->GrantFreeLootBoxPlayer(count);
  facade->FusingWepone("a", "b", "c", "CN", 30, count);
  rig.Run(0.3f);
  EXPECT_EQ(answers, 5);
  std::vector<std::string> bodies;
  // Bodies are compared as text, so the order of the keys counts too. The catalog version comes
  // last because it is added to the arguments the facade built.
  for (const Json& body : rig.connection->Sent("ExecuteEntityCloudScript")) {
    bodies.push_back(body["FunctionName"].get<std::string>() + " " + body["FunctionParameter"].dump());
  }
  EXPECT_EQ(
      bodies,
      (std::vector<std::string>{
          R"(ProcessMatchResults {"wonGame":false,"kills":1,"catalogVersion":"main_balance_v1.0"})",
          R"(PlayerWonTheGame {"catalogVersion":"main_balance_v1.0"})",
          R"(GrantItemsToUser {"grantedItemId":"tarnvale.weapon.shotgun","catalogVersion":"main_balance_v1.0"})",
          R"(GrantFreeLootBox {"catalogVersion":"main_balance_v1.0"})",
          R"(FuseWapone {"firstItemId":"a","secondItemId":"b","curruncyType":"CN","grantedItemId":"c","cost":30,)"
          R"("catalogVersion":"main_balance_v1.0"})",
      }));
}

TEST(CommonDataManager, TheDisplayNameIsShapedForRightToLeftAndForwarded) {
  ClientRig rig;
  rig.SignIn();
  const engine::Ref<CommonDataManager> facade = CommonDataManager::Instance();
  // A new account starts with no name, and an empty name is not valid.
  EXPECT_EQ(facade->GetPlayerName(), "");
  EXPECT_FALSE(facade->IsPlayerNameValid());
  // Written as byte escapes, so the string does not depend on the encoding of the source file.
  const std::string arabic = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  bool accepted = false;
  facade->SetPlayerName(arabic, [&](bool ok) { accepted = ok; });
  rig.Run(0.3f);
  ASSERT_TRUE(accepted);
  // Called only once the change was accepted; the name is read after this step.
  facade->ApplyPlayerName();
  EXPECT_TRUE(facade->IsPlayerNameValid());
  EXPECT_EQ(facade->GetPlayerName(), ArabicExtensionMethods::TryFixArabic(arabic));
  // Guards the check above: if the shaping returned its input unchanged, that comparison would
  // pass without proving anything.
  EXPECT_NE(facade->GetPlayerName(), arabic);
}

}  // namespace
}  // namespace backend_test
