/*
 * Checks the player statistics client against the test backend: posting kills, reading the
 * statistics back and asking for the leaderboard around the player. A successful update is
 * followed by a read that refreshes statisticsValue and raises requesEnd, the same event that lets
 * the backend queue move on. Requests are answered only while the rig runs, so each test sends,
 * runs the rig and then looks at what its callbacks collected.
 */
#include "backend/PlayFabPlayerStatistics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using Entries = PlayFabPlayerStatistics::Entries;

// Two updates of 3 and 4 must leave one row with the value 7, which shows that the backend adds
// the posted kills up instead of replacing them. The leaderboard then has to report that same sum.
TEST(PlayerStatistics, KillsArePostedAddedUpAndReadAgainAndTheLeaderboardCentresOnThePlayer) {
  ClientRig rig;
  rig.SignIn();
  EXPECT_TRUE(rig.statistics->statisticsValue->empty());
  int ends = 0;
  rig.statistics->requesEnd().Subscribe([&](engine::Ref<engine::Object>, EventArgs) { ++ends; });
  std::vector<bool> posted;
  for (int kills : {3, 4}) {
    rig.statistics->UpdatePlayerStatistics("Kills", kills, 0,
                                           [&](const auto& result) { posted.push_back(result.has_value()); });
    // Lets this update and the read behind it finish before the next one is sent, so that two
    // separate end events can be counted.
    rig.Run(0.2f);
  }
  EXPECT_EQ(posted, (std::vector<bool>{true, true}));
  EXPECT_EQ(ends, 2) << "each update reads the statistics again";
  ASSERT_EQ(rig.statistics->statisticsValue->size(), 1u);
  EXPECT_EQ(rig.statistics->statisticsValue->at(0).Value, 7) << "a sum of the matches' kills";

  // Capturing starts here, so the check at the end covers the log lines of the leaderboard request
  // alone: the answer is logged, but without the player's id.
  engine::testing::LogCapture log;
  std::vector<Entries> heard;
  rig.statistics->GetLeaderboard("Kills", 0, [&](const Entries& entries) { heard.push_back(entries); });
  rig.Run(0.2f);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_TRUE(heard[0]);
  ASSERT_EQ(heard[0]->size(), 1u);
  EXPECT_EQ(heard[0]->at(0).PlayFabId, rig.Player());
  EXPECT_EQ(heard[0]->at(0).StatValue, 7);
  EXPECT_TRUE(heard[0]->at(0).Profile->Locations.has_value());
  const auto sent = rig.connection->Sent("GetLeaderboardAroundPlayer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["MaxResultsCount"], 50);
  EXPECT_EQ(sent[0]["StatisticName"], "Kills");
  EXPECT_EQ(sent[0]["ProfileConstraints"]["ShowDisplayName"], true);
  EXPECT_EQ(sent[0]["ProfileConstraints"]["ShowLocations"], true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OnLeaderboardAroundThePlayerResulte -> "));
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(rig.Player()), std::string::npos);
}

// Both requests are sent before the rig runs, so they overlap. If the client kept a single
// callback or a single result, one caller would get the other's list or none.
TEST(PlayerStatistics, TwoLeaderboardRequestsInFlightEachAnswerTheirOwnCaller) {
  ClientRig rig;
  rig.SignIn();
  Entries first, second;
  int calls = 0;
  rig.statistics->GetLeaderboard("Kills", 0, [&](const Entries& e) { first = e, ++calls; });
  // Another version has no entries.
  rig.statistics->GetLeaderboard("Kills", 7, [&](const Entries& e) { second = e, ++calls; });
  rig.Run(0.2f);
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 1u) << "the player's own row";
  EXPECT_TRUE(second->empty());
}

TEST(PlayerStatistics, AFailedReadHandsOverTheLastGoodListAndAFailedUpdateNone) {
  ClientRig rig;
  rig.SignIn();
  std::vector<Entries> heard;
  auto read = [&] {
    rig.statistics->GetLeaderboard("Kills", 0, [&](const Entries& e) { heard.push_back(e); });
    rig.Run(0.2f);
  };
  // Only the next call fails, so the three reads go failure, success, failure. The first has no
  // earlier list to fall back on, while the third must repeat the list of the second.
  rig.FailNext("GetLeaderboardAroundPlayer");
  read();
  read();
  rig.FailNext("GetLeaderboardAroundPlayer");
  read();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_FALSE(heard[0]) << "nothing read yet";
  ASSERT_TRUE(heard[1]);
  ASSERT_TRUE(heard[2]);
  ASSERT_EQ(heard[2]->size(), heard[1]->size());
  EXPECT_EQ(heard[2]->at(0).PlayFabId, heard[1]->at(0).PlayFabId) << "the last good list";

  int ends = 0;
  // Subscribed after the leaderboard reads, so the count can only come from the update.
  rig.statistics->requesEnd().Subscribe([&](engine::Ref<engine::Object>, EventArgs) { ++ends; });
  rig.FailNext("UpdatePlayerStatistics");
  std::vector<bool> posted;
  rig.statistics->UpdatePlayerStatistics("Kills", 1, 0,
                                         [&](const auto& result) { posted.push_back(result.has_value()); });
  rig.Run(0.2f);
  EXPECT_EQ(posted, std::vector<bool>{false});
  EXPECT_EQ(ends, 0) << "no read follows a failed update";
}

// The read after an update ends a request for the queue too: with a subscription waiting, the next element leaves.
TEST(PlayerStatistics, TheReadAfterAnUpdateAdvancesTheQueue) {
  ClientRig rig;
  rig.SignIn();
  std::vector<std::string> dispatched;
  BackendQueueManager::OnCurruntQueueElement->Subscribe([&](std::string name) { dispatched.push_back(name); });
  auto queue = BackendQueueManager::Instance();
  // A statistics read is in flight for the queue, another request waits behind it.
  queue->AddBackEndRequist([] {}, engine::Ref<IQueueable>(rig.statistics), false, 100, "Waiting read");
  queue->AddBackEndRequist([] {}, engine::Ref<IQueueable>(rig.account), false, 100, "Next");
  // Sends "Waiting read" on its way. Its request body is empty and ends nothing by itself, so
  // "Next" can leave only when the statistics object raises its end event, which here comes from
  // the read after the update.
  queue->RequistQueue();
  rig.statistics->UpdatePlayerStatistics("Kills", 1, 0, nullptr);
  rig.Run(0.2f);
  EXPECT_EQ(dispatched, (std::vector<std::string>{"Waiting read", "Next"}));
}

}  // namespace
}  // namespace backend_test
