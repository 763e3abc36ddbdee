/*
 * Plays the offline two-team mode round by round on stepped frames and checks which states it
 * passes, which outcomes it publishes and how the points add up. Where a test needs its own timers
 * it calls Tune first, then Build, which loads the arena scene and starts recording published
 * outcomes. From there the tests step to RoundRunning, kill characters or let a timer run out, and
 * compare the recorded history with the mode's points and round number. The last test plays a
 * match through scripted input instead of direct kills.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combat/player/InputControllerBase.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/GameObject.h"
#include "modes/DM_2TeamsSingleplayer.h"
#include "modes/MultiplayerNetworkSimulator.h"
#include "tests/modes/OfflineModesRig.h"
#include "tests/support/ScriptedInputController.h"

namespace modes_test {
namespace {

using Results = MatchResultArgs::MatchResults;

class SingleplayerRoundsTest : public OfflineMapFixture<DM_2TeamsSingleplayer> {
 protected:
  // Call it before Build, since the pre-round timer is already running when Build returns. The
  // waits of 2.9 s and 3.1 s in the tests are measured against the default pause of 3 s.
  void Tune(int roundSeconds, float drawSeconds = 3.0f, float pauseSeconds = 3.0f) {
    Balance().ModesData.RoundTDM.Time = roundSeconds;
    Balance().DrawTimer = drawSeconds;
    Balance().RoundEndTimer = pauseSeconds;
  }

  void Build() {
    BuildMap(content::arena::BuildArenaSingleplayerScene);
    mode->OnResultsFetched->Subscribe([this](MatchResultArgs args) {
      fetched.push_back(args);
      // Taken in the same call as the outcome, so both vectors share their indices and keep the
      // state at the moment of publishing, which may have passed when the test looks.
      statesAtFetch.push_back(hub->GetState());
    });
  }

  Profile Local() const { return hub->GetPlayer(); }
  // Counts over the whole recorded history, so it also catches states that come and go within a
  // single frame.
  int Count(MatchState state) const { return static_cast<int>(std::count(states.begin(), states.end(), state)); }

  std::vector<MatchResultArgs> fetched;
  std::vector<MatchState> statesAtFetch;
};

TEST_F(SingleplayerRoundsTest, TenCharactersAndEachStepAtOnceOnTheGameClock) {
  Tune(20);
  Build();
  ASSERT_EQ(Team(1).size(), 5u);
  ASSERT_EQ(Team(2).size(), 5u);
  int controllable = 0;
  for (const Profile& p : *hub->Players) {
    if (p->IsControllable()) {
      ++controllable;
      EXPECT_EQ(p->Name(), "Human");
      continue;
    }
    // The local player is on team 1, so that token marks the allies; rfind from position 0 is a
    // prefix test.
    const bool ally = p->TeamToken() == TeamToken(1);
    EXPECT_EQ(p->Name().rfind(ally ? "Ally " : "Enemy ", 0), 0u) << p->Name();
    EXPECT_FALSE(Character(p)->GetComponent<InputControllerBase>()->enabled());
  }
  EXPECT_EQ(controllable, 1);
  EXPECT_EQ(Local(), Team(1).front());
  EXPECT_EQ(mode->MyPlayer(), Character(Local()));
  EXPECT_FALSE(hub->GetComponent<MultiplayerNetworkSimulator>()) << "no transport";
  // When Build returns, the first two states have already passed and the mode is waiting in the
  // pre-round.
  EXPECT_EQ(states, (std::vector<MatchState>{MatchState::PreMatchStart, MatchState::MatchStarted,
                                             MatchState::PreRoundStart}));
  EXPECT_NEAR(TimerLength(), Balance().PreRoundTimer, 0.05f);

  engine::Ref<WeaponController> utility = (*Character(Local())->GetComponent<PlayerInventoryController>()->utility)
                                              .As<WeaponController>();
  ASSERT_TRUE(utility);
  // Emptied so that the one use found after the round start can only come from the refill.
  utility->CurrentAmmo(0);

  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, Balance().PreRoundTimer + 0.1f));
  EXPECT_NEAR(TimerLength(), 20.0f, 0.05f);
  // RoundStarted hands straight over to RoundRunning, so it shows only as the last but one entry
  // of the history.
  EXPECT_EQ(states.end()[-2], MatchState::RoundStarted);
  // The round start refills the characters' weapons, and the utility to one use.
  EXPECT_EQ(utility->CurrentAmmo(), 1);
}

TEST_F(SingleplayerRoundsTest, AWipeOutEndsTheRoundInTheSameFrameAndTheRunningTimerDoesNotScoreItAgain) {
  Tune(6);
  Build();
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 5.0f));
  // The round's timer runs out in the pause after the wipe-out.
  ASSERT_TRUE(RunUntil([&] { return hub->GetTimer() < 1.0f; }, 6.0f));
  // Less than 1 s is left on the round timer here, so it would expire inside the 3 s pause that
  // this wipe-out starts.
  KillTeam(2, Local());
  EXPECT_EQ(hub->GetState(), MatchState::RoundEnded);
  EXPECT_EQ(mode->MyTeamPoints, 1);
  EXPECT_EQ(mode->Round, 1);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0], MatchResultArgs(Results::MyTeam, Results::MyTeam));

  // 2.9 s stops just short of the pause's end; 0.2 s more makes 3.1 s, past both the pause and the
  // old round timer.
  StepSeconds(2.9f);
  EXPECT_EQ(hub->GetState(), MatchState::RoundEnded);
  StepSeconds(0.2f);
  EXPECT_EQ(hub->GetState(), MatchState::PreRoundStart);
  EXPECT_EQ(mode->MyTeamPoints, 1);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  // An old timer that still counted would leave a second RoundEnded, a RoundPaused or another
  // published outcome behind.
  EXPECT_EQ(Count(MatchState::RoundEnded), 1);
  EXPECT_EQ(Count(MatchState::RoundPaused), 0);
  EXPECT_EQ(fetched.size(), 1u);
}

TEST_F(SingleplayerRoundsTest, KillsScoreTheirShooterAndAKillNobodyIsCreditedWithScoresNothing) {
  Build();
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 5.0f));
  // Two of five enemies fall, so three still stand and the round goes on. The personal score rises
  // with the kill, while team points wait for the round's end.
  Kill(Team(2)[0], Local());
  Kill(Team(2)[1]);
  EXPECT_EQ(Local()->Score(), 1);
  for (const Profile& p : *hub->Players) {
    if (p != Local()) {
      EXPECT_EQ(p->Score(), 0) << p->Name();
    }
  }
  EXPECT_EQ(mode->MyTeamPoints, 0);
  EXPECT_EQ(hub->GetState(), MatchState::RoundRunning);
}

// Only team 2 loses characters, from five against five. With 2 down it is 5 to 3 and team 1 wins
// at the first timer; with none down it is 5 to 5 and a draw round follows, where 1 down makes it
// 5 to 4.
struct SoloTimeOutCase {
  const char* name;
  int enemiesDown;
  // Down before the draw round's timer runs out.
  int enemiesDownInDraw;
  bool drawRound;
  Results result;
  // A drawn round gives neither side a point but still counts as a round played.
  int myPoints;
  friend void PrintTo(const SoloTimeOutCase& c, std::ostream* os) { *os << c.name; }
};

class SoloTimeOutTest : public SingleplayerRoundsTest, public ::testing::WithParamInterface<SoloTimeOutCase> {};

// Level counts at the timer start a draw round at once; a draw round that also ends level is a drawn round.
TEST_P(SoloTimeOutTest, TheTimerDecidesOnPlayersStandingOrStartsADrawRound) {
  const SoloTimeOutCase& c = GetParam();
  // Round and draw round both last 4 s, so each wait below allows 4.1 s; the pause keeps its 3 s
  // and gets 3.1 s.
  Tune(4, 4.0f);
  Build();
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 5.0f));
  for (int i = 0; i < c.enemiesDown; ++i) Kill(Team(2)[static_cast<std::size_t>(i)], Local());
  ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundRunning; }, 4.1f));
  if (c.drawRound) {
    EXPECT_EQ(hub->GetState(), MatchState::RoundDraw);
    EXPECT_EQ(states.end()[-2], MatchState::RoundPaused);
    EXPECT_NEAR(TimerLength(), 4.0f, 0.05f);
    // Starts from index 0 again, which fits the listed cases because those with a draw round have
    // nobody down before it. A case setting both counts would pick the same characters twice.
    for (int i = 0; i < c.enemiesDownInDraw; ++i) Kill(Team(2)[static_cast<std::size_t>(i)], Local());
    ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundDraw; }, 4.1f));
  }
  EXPECT_EQ(hub->GetState(), MatchState::RoundEnded);
  ASSERT_EQ(fetched.size(), 1u);
  // The second argument is MyTeam in each case, whatever the result; only the first follows the
  // round's outcome.
  EXPECT_EQ(fetched[0], MatchResultArgs(c.result, Results::MyTeam));
  EXPECT_EQ(mode->MyTeamPoints, c.myPoints);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  EXPECT_EQ(mode->Round, 1);
  EXPECT_EQ(Count(MatchState::RoundDraw), c.drawRound ? 1 : 0);
  EXPECT_TRUE(RunUntilState(MatchState::PreRoundStart, 3.1f));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, SoloTimeOutTest,
    ::testing::Values(SoloTimeOutCase{"MoreStandingWins", 2, 0, false, Results::MyTeam, 1},
                      SoloTimeOutCase{"LevelThenLevelIsDrawn", 0, 0, true, Results::Draw, 0},
                      SoloTimeOutCase{"LevelThenMoreStandingWins", 0, 1, true, Results::MyTeam, 1}),
    [](const ::testing::TestParamInfo<SoloTimeOutCase>& info) { return std::string(info.param.name); });

// Winner 1 is the local player's team, 2 the enemy's, and both lists hold one entry per round. {2,
// 1, 1} goes 0:1, 1:1, 2:1 and so ends with the third round, as two wins take the match.
struct SoloMatchCase {
  const char* name;
  // The side that wipes out the other, round by round.
  std::vector<int> winners;
  // Each published result is the round's own.
  std::vector<Results> fetched;
  float pauseSeconds;
  friend void PrintTo(const SoloMatchCase& c, std::ostream* os) { *os << c.name; }
};

class SoloMatchTest : public SingleplayerRoundsTest, public ::testing::WithParamInterface<SoloMatchCase> {};

// The round's outcome is published before the next step also when no pause comes between them, so whoever reads
// it at Results sees the last round's.
TEST_P(SoloMatchTest, TwoRoundWinsEndTheMatchAfterThePauseWithTheLastRoundsOutcome) {
  const SoloMatchCase& c = GetParam();
  // The long round and draw timers keep timeouts out of the way, so that wipe-outs alone end the
  // rounds.
  Tune(60, 30.0f, c.pauseSeconds);
  Build();
  // No case expects a draw, so if the handler below never ran, the comparison with the last
  // outcome would fail.
  MatchResultArgs atResults(Results::Draw, Results::Draw);
  const int token = MatchManager::OnStateChanged->Subscribe([&](MatchState, MatchState state) {
    if (state == MatchState::Results) atResults = mode->CurrentMatchResults();
  });
  for (std::size_t round = 0; round < c.winners.size(); ++round) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 10.0f)) << round;
    const int winner = c.winners[round];
    KillTeam(winner == 1 ? 2 : 1, Team(winner).front());
    // The history is counted because, without a pause, the current state has already moved on from
    // RoundEnded.
    EXPECT_EQ(Count(MatchState::RoundEnded), static_cast<int>(round) + 1);
  }
  // True when there is no pause: the way from RoundEnded through MatchEnded to Results is then
  // complete as soon as the last KillTeam returns.
  const bool last = c.pauseSeconds <= 0.0f;
  EXPECT_EQ(hub->GetState(), last ? MatchState::Results : MatchState::RoundEnded);
  if (!last) {
    StepSeconds(c.pauseSeconds - 0.1f);
    EXPECT_EQ(hub->GetState(), MatchState::RoundEnded);
    StepSeconds(0.2f);
    EXPECT_EQ(hub->GetState(), MatchState::Results);
  }
  EXPECT_EQ(states.end()[-2], MatchState::MatchEnded);
  ASSERT_EQ(fetched.size(), c.fetched.size());
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    EXPECT_EQ(fetched[i], MatchResultArgs(c.fetched[i], Results::MyTeam)) << i;
    EXPECT_EQ(statesAtFetch[i], MatchState::RoundEnded) << i;
  }
  EXPECT_EQ(atResults, fetched.back());
  EXPECT_EQ(mode->Round, static_cast<int>(c.winners.size()));
  EXPECT_EQ(std::max(*mode->MyTeamPoints, *mode->EnemyTeamPoints), 2);
  // A late timer after the match changes nothing.
  StepSeconds(65.0f);
  EXPECT_EQ(hub->GetState(), MatchState::Results);
  EXPECT_EQ(mode->Round, static_cast<int>(c.winners.size()));
  MatchManager::OnStateChanged->Unsubscribe(token);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, SoloMatchTest,
    ::testing::Values(SoloMatchCase{"TwoNil", {1, 1}, {Results::MyTeam, Results::MyTeam}, 3.0f},
                      SoloMatchCase{"NilTwoNoPause", {2, 2}, {Results::EnemyTeam, Results::EnemyTeam}, 0.0f},
                      SoloMatchCase{"OneAllThenMine", {2, 1, 1}, {Results::EnemyTeam, Results::MyTeam, Results::MyTeam},
                                    3.0f},
                      SoloMatchCase{"OneAllThenMineNoPause",
                                    {2, 1, 1},
                                    {Results::EnemyTeam, Results::MyTeam, Results::MyTeam},
                                    0.0f}),
    [](const ::testing::TestParamInfo<SoloMatchCase>& info) { return std::string(info.param.name); });

// On the arena, the local character under scripted input hunts the other side, which stands inert, and takes the
// match in two rounds with the default pause between them.
TEST_F(SingleplayerRoundsTest, OnTheArenaTheLocalCharacterTakesTwoRoundsAndTheMatchReachesResults) {
  frameLength = 1.0f / 60.0f;
  Build();
  auto roster = std::make_shared<arena_support::ScriptedInputController::Roster>();
  // The roster holds all ten characters, the local one included.
  for (const Profile& p : *hub->Players) roster->push_back(Character(p));
  engine::Ref<PlayerController> local = mode->MyPlayer();
  ASSERT_TRUE(local);
  engine::Ref<arena_support::ScriptedInputController> feeder =
      local->gameObject().AddComponent<arena_support::ScriptedInputController>();
  feeder->Player = local;
  feeder->Fighters = roster;
  // 240 s is only an upper bound; a failure prints the points and the state reached.
  ASSERT_TRUE(RunUntilState(MatchState::Results, 240.0f))
      << "points " << *mode->MyTeamPoints << ":" << *mode->EnemyTeamPoints << " state " << ToString(hub->GetState());
  EXPECT_EQ(mode->MyTeamPoints, 2);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  EXPECT_EQ(mode->Round, 2);
  EXPECT_EQ(mode->CurrentMatchResults(), MatchResultArgs(Results::MyTeam, Results::MyTeam));
  // Five enemies in each of two rounds make ten, so the personal score carries over from round to
  // round.
  EXPECT_EQ(Local()->Score(), 10);
}

}  // namespace
}  // namespace modes_test
