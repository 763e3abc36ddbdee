// The result posters: the outcome and the kills reach the backend once per match, the backend computes the
// experience itself, and a failed post costs nothing but that post.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/backend/MatchEndRig.h"

namespace backend_test {
namespace {

using services::backend::Json;
using Results = MatchEndRig::Results;

// Picks the ProcessMatchResults calls out of the cloud script requests the rig's connection has
// recorded and returns just their parameters. Other cloud functions share the same endpoint, so
// counting raw requests would not show how often a match was posted.
std::vector<Json> MatchResultPosts(const MatchEndRig& rig) {
  std::vector<Json> out;
  for (const Json& body : rig.connection->Sent("ExecuteEntityCloudScript")) {
    if (body["FunctionName"] == "ProcessMatchResults") out.push_back(body["FunctionParameter"]);
  }
  return out;
}

// The callback fills a local by reference, so the rig has to run before the return for the answer
// to land in it. A player without ExpData leaves the value null, which the failure test relies on
// to tell "nothing earned" from a stored total.
Json StoredExperience(MatchEndRig& rig) {
  Json exp;
  rig.catalog->GetUserReadOnlyData({"ExpData"}, [&](const PlayFabCatalogAndInventoryManager::UserData& data) {
    auto it = data.find("ExpData");
    if (it != data.end()) exp = Json::parse(it->second.Value);
  });
  rig.Run(0.5f);
  return exp;
}

// Each case signs in with a new rig, so the total comes from that one match: 100 + 3 * 10 = 130
// for the win, 40 + 0 = 40 for the loss and 40 + 2 * 10 = 60 for the draw, which counts as not
// won.
TEST(MatchPosters, TheOutcomeAndTheKillsArePostedOncePerMatchAndTheServiceComputesTheExperience) {
  struct Case {
    Results result;
    int kills;
    bool won;
    int totalExp;  // the seed's formula: 100 for a win, 40 otherwise, 10 a kill
  };
  for (const Case& c : {Case{Results::MyTeam, 3, true, 130}, Case{Results::EnemyTeam, 0, false, 40},
                        Case{Results::Draw, 2, false, 60}}) {
    SCOPED_TRACE(static_cast<int>(c.result));
    MatchEndRig rig;
    rig.SignInWithEconomy();
    rig.StartMatch();
    rig.EndMatch(c.result, c.kills);
    // A second results state in the same match posts nothing more.
    rig.hub->SetState(MatchState::Results);
    // Gives a wrong second post time to go out; counting straight after the state change could
    // miss it.
    rig.Run(0.5f);

    const std::vector<Json> posts = MatchResultPosts(rig);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["wonGame"], c.won);
    EXPECT_EQ(posts[0]["kills"], c.kills);
    const std::vector<Json> statistics = rig.connection->Sent("UpdatePlayerStatistics");
    ASSERT_EQ(statistics.size(), 1u) << "lost and drawn matches post their kills too";
    EXPECT_EQ(statistics[0]["Statistics"], Json::parse(R"([{"StatisticName":"Kills","Value":)" +
                                                       std::to_string(c.kills) + R"(,"Version":0}])"));
    EXPECT_EQ(StoredExperience(rig)["totalExp"], c.totalExp);
    EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Info,
                                  "\"Kills\" statistic was updated by " + std::to_string(c.kills)));
  }
}

// The results state is entered while the mode still holds a loss and the score is 4. Both change
// before a frame has run, so the test passes only if the posters and the wear read them later than
// the state change itself.
TEST(MatchPosters, AModeThatAnnouncesTheResultsBeforeItsFinalOutcomeIsPostedWithTheFinalOutcome) {
  MatchEndRig rig;
  rig.SignInWithEconomy();
  rig.StartMatch();
  rig.profile->Score(4);
  rig.mode->Results = MatchResultArgs(Results::EnemyTeam, Results::EnemyTeam);  // the round before
  rig.hub->SetState(MatchState::Results);
  rig.mode->Results = MatchResultArgs(Results::MyTeam, Results::MyTeam);
  rig.profile->Score(5);
  rig.Run(0.5f);
  const std::vector<Json> posts = MatchResultPosts(rig);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["wonGame"], true);
  EXPECT_EQ(posts[0]["kills"], 5);
  EXPECT_EQ(rig.connection->Sent("UpdatePlayerStatistics").at(0)["Statistics"][0]["Value"], 5);
  EXPECT_TRUE(rig.connection->Sent("ConsumeItem").empty()) << "a won match wears nothing down";
}

TEST(MatchPosters, AFailedPostIsLoggedAndTheKillsAndTheDefeatWearStillGo) {
  struct Case {
    const char* name;
    std::function<void(MatchEndRig&)> breakIt;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"service down", [](MatchEndRig& rig) { rig.FailNext("ExecuteEntityCloudScript"); },
       "ProcessMatchResults: the match results could not be posted"},
      {"no formula",
       [](MatchEndRig& rig) { rig.EditSeed([](Json& seed) { seed["TitleData"].erase("exp_win"); }); },
       "ProcessMatchResults: TitleDataMissing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchEndRig rig;
    rig.SignInWithEconomy();
    // Just the first slot holds an item and the other two are cleared, so the defeat has one item
    // to wear down and exactly one ConsumeItem is expected below.
    SaveDataManager::SaveData().SetItem1ID(InventoryItemID("tarnvale.weapon.assault_rifle"));
    SaveDataManager::SaveData().SetItem2ID(InventoryItemID());
    SaveDataManager::SaveData().SetUtilityID(InventoryItemID());
    rig.StartMatch();
    // Broken only after the sign-in and the match start, so that the failure meets the post at the
    // match's end.
    c.breakIt(rig);
    rig.EndMatch(Results::EnemyTeam, 1);
    EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Warning, c.logged));
    EXPECT_TRUE(StoredExperience(rig).is_null()) << "nothing earned";
    EXPECT_EQ(rig.connection->Sent("UpdatePlayerStatistics").size(), 1u);
    EXPECT_EQ(rig.connection->Sent("ConsumeItem").size(), 1u);
    EXPECT_TRUE(rig.wear->m_PlayFabLoseCardsOnDefeatResults->IsReady());
  }
}

TEST(MatchPosters, WithoutALocalHumanTheKillsAreNotPostedAndNothingBreaks) {
  MatchEndRig rig;
  rig.SignInWithEconomy();
  rig.StartMatch();
  // The local human is taken away on both paths, the profile's controllable flag and the mode's
  // player. EndMatch still writes the score of 2 through the rig's own profile pointer, yet the
  // post must carry 0 kills.
  rig.profile->IsControllable(false);
  rig.mode->Me = nullptr;
  rig.EndMatch(Results::MyTeam, 2);
  EXPECT_TRUE(rig.connection->Sent("UpdatePlayerStatistics").empty());
  ASSERT_EQ(MatchResultPosts(rig).size(), 1u) << "the outcome still counts";
  EXPECT_EQ(MatchResultPosts(rig)[0]["kills"], 0);
  EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Warning, "no local player in the match"));
}

}  // namespace
}  // namespace backend_test
