// Whole online round deathmatches with the bots playing: from the menu's start button through the room, the
// arena and the rounds to the results, the backend's posts and the way home.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/FullMatchRig.h"

namespace e2e_test {
namespace {

class FullOnlineMatch : public FullMatchRig {
 protected:
  std::set<int> botViews;

  // Waits for the first round and lets the names arrive, a frame after each registration.
  void PlayToTheFirstRound() {
    ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::RoundRunning); }, 30.0));
    Play([] { return false; }, 0.5);
  }

  // Every client registered the same eight characters, four a side: each human under its display name on its
  // own side, the bots under their roster names; each bot is run by exactly one client and controllable there only.
  void ExpectOneRoster(int bots) {
    const std::map<int, Registered> first = Registry(humans.front());
    ASSERT_EQ(first.size(), 8u);
    int team1 = 0;
    for (const auto& [view, who] : first) {
      team1 += who.team == 1 ? 1 : 0;
      if (who.bot) botViews.insert(view);
    }
    EXPECT_EQ(team1, 4);
    EXPECT_EQ(botViews.size(), static_cast<std::size_t>(bots));
    std::map<int, int> runners;
    for (std::size_t i = 0; i < humans.size(); ++i) {
      const int id = humans[i];
      SCOPED_TRACE("client " + std::to_string(id));
      EXPECT_EQ(Registry(id), first);
      EXPECT_EQ(BotViews(id), botViews);
      // A bot under its roster entry's name and team (names may repeat).
      const std::map<int, modes_test::SeenCharacter> seen = Characters(id);
      for (int view : botViews) {
        EXPECT_FALSE(first.at(view).name.empty()) << "bot " << view;
        EXPECT_EQ(first.at(view).name, seen.at(view).name) << "bot " << view;
        EXPECT_EQ(first.at(view).team, seen.at(view).team) << "bot " << view;
      }
      const int mine = In(id, [] { return MatchManager::Instance()->GetPlayer()->ViewID; });
      EXPECT_EQ(first.at(mine), (Registered{"Player" + std::to_string(i + 1), i % 2 == 0 ? 1 : 2, false}));
      EXPECT_EQ(Controller(id)->MyTeamToken(), TeamToken(i % 2 == 0 ? 1 : 2));
      const std::set<int> run = BotsRunHere(id);
      EXPECT_EQ(BotsControllableHere(id), run);
      for (int view : run) ++runners[view];
    }
    EXPECT_EQ(runners.size(), static_cast<std::size_t>(bots));
    for (const auto& [view, count] : runners) EXPECT_EQ(count, 1) << "bot " << view;
  }

  // Every bot seat walked and locked a target, and the bots shot characters down on every client.
  void ExpectTheBotsPlayed(const std::vector<int>& ids) {
    EXPECT_EQ(seats.size(), botViews.size());
    for (const auto& [actor, seat] : seats) {
      EXPECT_TRUE(seat.walked) << "bot seat " << actor;
      EXPECT_TRUE(seat.locked) << "bot seat " << actor;
    }
    for (int id : ids) {
      const auto& kills = Record(id).kills;
      EXPECT_TRUE(std::any_of(kills.begin(), kills.end(), [&](const auto& k) { return botViews.count(k.first) > 0; }))
          << "client " << id << ": no kill by a bot";
    }
  }

  // The clients saw one match: the same steps at the same network times, the same score records, and the points
  // of every round result mirrored between the two sides.
  void ExpectOneMatch(const std::vector<int>& ids) {
    const MatchRecord& first = Record(ids.front());
    ASSERT_GE(first.steps.size(), 3u);
    EXPECT_EQ(first.steps[0].substr(0, 2), "3@");
    EXPECT_EQ(first.steps[1].substr(0, 2), "4@");
    EXPECT_EQ(first.steps[2].substr(0, 2), "5@");
    for (int id : ids) {
      SCOPED_TRACE("client " + std::to_string(id));
      const MatchRecord& r = Record(id);
      EXPECT_EQ(r.steps, first.steps) << r.Dump() << "\n" << first.Dump();
      EXPECT_EQ(r.scores, first.scores);
      EXPECT_EQ(r.results.size(), first.scores.size()) << "one result per score record";
      const bool sameSide = Controller(id)->MyTeamToken() == Controller(ids.front())->MyTeamToken();
      ASSERT_EQ(r.points.size(), first.points.size());
      for (std::size_t i = 0; i < r.points.size(); ++i) {
        const std::pair<int, int> seen = first.points[i];
        EXPECT_EQ(r.points[i], sameSide ? seen : std::make_pair(seen.second, seen.first)) << "result " << i;
      }
      EXPECT_EQ(r.Count(MatchState::Results), 1);
      EXPECT_EQ(r.states.back(), MatchState::Results);
    }
  }

  // The final results: the winner reached the points to win; one side won and the other lost, or both drew.
  void ExpectTheResults(const std::vector<int>& ids) {
    for (int id : ids) {
      SCOPED_TRACE("client " + std::to_string(id));
      engine::Ref<DM_2TeamsBase> mode = Controller(id);
      const int my = mode->MyTeamPoints;
      const int enemy = mode->EnemyTeamPoints;
      EXPECT_EQ(std::max(my, enemy), kPointsToWin);
      const Results result = mode->CurrentMatchResults().Result;
      EXPECT_EQ(result, my > enemy ? Results::MyTeam : my < enemy ? Results::EnemyTeam : Results::Draw);
      if (id == ids.front()) continue;
      const Results first = Controller(ids.front())->CurrentMatchResults().Result;
      const bool sameSide = mode->MyTeamToken() == Controller(ids.front())->MyTeamToken();
      const Results mirrored = first == Results::Draw ? Results::Draw
                               : sameSide             ? first
                               : first == Results::MyTeam ? Results::EnemyTeam
                                                          : Results::MyTeam;
      EXPECT_EQ(result, mirrored);
    }
  }

  // Each human posted its outcome and its kills once, as the service heard them.
  void ExpectOnePostEach(const std::vector<int>& ids) {
    for (int id : ids) {
      SCOPED_TRACE("client " + std::to_string(id));
      const int kills = In(id, [] { return MatchManager::Instance()->GetPlayer()->Score(); });
      const bool won = Controller(id)->CurrentMatchResults().Result == Results::MyTeam;
      const RecordingConnection& sent = *connections.at(static_cast<std::size_t>(id));
      const auto outcome = sent.Of("ExecuteEntityCloudScript", "ProcessMatchResults");
      ASSERT_EQ(outcome.size(), 1u);
      EXPECT_EQ(outcome[0].status, 200);
      EXPECT_EQ(outcome[0].body["FunctionParameter"]["wonGame"], won);
      EXPECT_EQ(outcome[0].body["FunctionParameter"]["kills"], kills);
      const auto statistics = sent.Of("UpdatePlayerStatistics");
      ASSERT_EQ(statistics.size(), 1u);
      EXPECT_EQ(statistics[0].status, 200);
      ASSERT_EQ(statistics[0].body["Statistics"].size(), 1u);
      EXPECT_EQ(statistics[0].body["Statistics"][0]["StatisticName"], "Kills");
      EXPECT_EQ(statistics[0].body["Statistics"][0]["Value"], kills);
    }
  }

  // The results screen's home button takes each client out of the room and back to the main menu.
  void ExpectTheWayHome(const std::vector<int>& ids) {
    for (int id : ids) PressResultsHome(id);
    for (int id : ids) {
      EXPECT_TRUE(rig.RunUntil([&] { return InMainMenu(id); }, 10.0)) << "client " << id;
      EXPECT_FALSE(In(id, [] { return RealtimeClient::InRoom() || RealtimeClient::IsConnected(); }))
          << "client " << id;
    }
  }
};

TEST_F(FullOnlineMatch, TwoHumansAndSixBotsPlayTheMatchToTheResultsAndGoHome) {
  ASSERT_NO_FATAL_FAILURE(StartMatch(2));
  // Team 2's human shoots back now and then; team 1's stands idle.
  shootEvery[humans[1]] = 40;
  ASSERT_NO_FATAL_FAILURE(PlayToTheFirstRound());
  ASSERT_NO_FATAL_FAILURE(ExpectOneRoster(6));
  ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::Results); }, 300.0))
      << Record(0).Dump() << "\n" << Record(1).Dump();
  Play([] { return false; }, 1.0);
  ExpectTheBotsPlayed(humans);
  ExpectOneMatch(humans);
  ExpectTheResults(humans);
  ExpectOnePostEach(humans);
  ExpectTheWayHome(humans);
}

TEST_F(FullOnlineMatch, WhenTheMasterLeavesMidRoundTheOtherHumanTakesOverItsBotsAndFinishesTheMatch) {
  ASSERT_NO_FATAL_FAILURE(StartMatch(2));
  const int a = humans[0];
  const int b = humans[1];
  ASSERT_NO_FATAL_FAILURE(PlayToTheFirstRound());
  ASSERT_NO_FATAL_FAILURE(ExpectOneRoster(6));
  ASSERT_TRUE(In(a, [] { return RealtimeClient::IsMasterClient(); }));
  const std::set<int> carried = BotsRunHere(a);
  ASSERT_FALSE(carried.empty());

  In(a, [] { RealtimeClient::Disconnect(); });
  ASSERT_TRUE(Play([&] { return In(b, [] { return RealtimeClient::IsMasterClient(); }); }, 5.0));
  ASSERT_TRUE(Play([&] { return BotsRunHere(b) == BotViews(b); }, 5.0)) << "every bot now runs on b";
  EXPECT_EQ(BotsControllableHere(b), BotViews(b));
  for (int view : carried) EXPECT_EQ(BotsRunHere(b).count(view), 1u) << "bot " << view;

  ASSERT_TRUE(Play([&] { return State(b) == MatchState::Results; }, 300.0)) << Record(b).Dump();
  Play([] { return false; }, 1.0);
  ExpectTheBotsPlayed({b});
  ExpectOneMatch({b});
  ExpectTheResults({b});
  ExpectOnePostEach({b});
  EXPECT_TRUE(connections[static_cast<std::size_t>(a)]->Of("ExecuteEntityCloudScript", "ProcessMatchResults").empty())
      << "a left before any result";
  // What a applied before it left, b applied too.
  const std::vector<std::string>& before = Record(a).steps;
  ASSERT_LE(before.size(), Record(b).steps.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Record(b).steps.begin())) << Record(a).Dump();
  ExpectTheWayHome({b});
}

TEST_F(FullOnlineMatch, ALoneHumanPlaysWithSevenBotsToTheResults) {
  ASSERT_NO_FATAL_FAILURE(StartMatch(1));
  shootEvery[humans[0]] = 60;
  ASSERT_NO_FATAL_FAILURE(PlayToTheFirstRound());
  ASSERT_NO_FATAL_FAILURE(ExpectOneRoster(7));
  EXPECT_EQ(BotsRunHere(humans[0]).size(), 7u);
  ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::Results); }, 300.0)) << Record(0).Dump();
  Play([] { return false; }, 1.0);
  ExpectTheBotsPlayed(humans);
  ExpectOneMatch(humans);
  ExpectTheResults(humans);
  ExpectOnePostEach(humans);
  ExpectTheWayHome(humans);
}

TEST_F(FullOnlineMatch, ARoundThatTimesOutLevelGoesToADrawRoundAndTheMatchPlaysOn) {
  ASSERT_NO_FATAL_FAILURE(StartMatch(2));
  ASSERT_NO_FATAL_FAILURE(PlayToTheFirstRound());
  ASSERT_NO_FATAL_FAILURE(ExpectOneRoster(6));
  HoldBots(true);
  // Four a side when the round's time is up: a draw round, level again when it runs out.
  ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::RoundDraw); }, kRoundSeconds + 2.0));
  ASSERT_TRUE(Play([&] { return Record(0).results.size() == 1 && Record(1).results.size() == 1; }, kDrawSeconds + 2.0));
  for (int id : humans) {
    SCOPED_TRACE("client " + std::to_string(id));
    EXPECT_EQ(Record(id).results[0], MatchResultArgs(Results::Draw, Results::Draw));
    EXPECT_EQ(Record(id).points[0], std::make_pair(0, 0)) << "no point for a draw";
    EXPECT_EQ(Record(id).Count(MatchState::RoundDraw), 1);
  }
  // The match goes on with the next round, and the bots play it out.
  ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::PreRoundStart); }, 6.0));
  HoldBots(false);
  ASSERT_TRUE(Play([&] { return AllIn(humans, MatchState::Results); }, 300.0))
      << Record(0).Dump() << "\n" << Record(1).Dump();
  Play([] { return false; }, 1.0);
  ExpectOneMatch(humans);
  ExpectTheResults(humans);
  ExpectOnePostEach(humans);
}

}  // namespace
}  // namespace e2e_test
