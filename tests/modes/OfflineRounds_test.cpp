/*
 * Plays offline two-team arena matches step by step and checks how rounds start, end, score and
 * lead to the match's results. A typical test tunes the balance settings, builds one of two arena
 * maps, steps until the hub reaches a state, deals kills by hand, then reads points, timers and
 * the recorded states. The mode's decisions come back through a simulated transport, half a second
 * later unless a test asks for another delay. The waits in seconds are therefore chosen around
 * that delay, the two-second respawn and the round timer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings/GameSharedSettings.h"
#include "backend/GameBalanceDataHandler.h"
#include "backend/PlayFabTitleManager.h"
#include "combat/camera/QVTCameraController.h"
#include "engine/core/GameObject.h"
#include "combat/player/InputControllerBase.h"
#include "modes/DM_2TeamsMultiplayer.h"
#include "modes/SpawnPointsContainerBase.h"
#include "modes/TDM_2TeamsMultiplayer.h"
#include "tests/modes/OfflineModesRig.h"

namespace modes_test {
namespace {

using Results = MatchResultArgs::MatchResults;

// Local, FirstOf and RecordResults work on the `hub` and `mode` that Build fills in, so they come
// after it, while Tune comes before. FirstOf also needs a team with at least one player.
class OfflineRoundsTest : public OfflineModeFixture {
 protected:
  // Short phases, so that the timers matter: the round timer starts when the master decides, one delay before
  // the round is fought.
  void Tune(int roundSeconds, float drawSeconds = 3.0f) {
    Balance().ModesData.RoundTDM.Time = roundSeconds;
    Balance().ModesData.KillsTDM.Time = roundSeconds;
    Balance().DrawTimer = drawSeconds;
  }

  Profile Local() const { return hub->GetPlayer(); }
  Profile FirstOf(int team) const { return Team(team).front(); }

  void RecordResults() {
    // The state is read inside the notification, which shows whether a result came out before or
    // after the hub moved on.
    mode->OnResultsFetched->Subscribe([this](MatchResultArgs args) {
      fetched.push_back(args);
      statesAtFetch.push_back(hub->GetState());
    });
  }

  // Entry i here and in statesAtFetch come from the same notification; clearing only one of the
  // two ends that pairing.
  std::vector<MatchResultArgs> fetched;
  std::vector<MatchState> statesAtFetch;
};

TEST_F(OfflineRoundsTest, TenCharactersFiveASideOnlyTheFirstOfMySidePlayedHere) {
  Build(content::arena::BuildArenaRoundsScene);
  ASSERT_EQ(Team(1).size(), 5u);
  ASSERT_EQ(Team(2).size(), 5u);
  // The setting is a bit mask while a game object holds a layer index, so the lowest set bit gives
  // the index: a mask of 256 (1 << 8) becomes 8. This fits masks with exactly one bit set. The
  // cast is needed because std::countr_zero takes unsigned types only.
  const int allyLayer = std::countr_zero(static_cast<unsigned>(GameSharedSettings::Instance()->AllyLayer.value));
  const int enemyLayer = std::countr_zero(static_cast<unsigned>(GameSharedSettings::Instance()->EnemyLayer.value));
  int controllable = 0;
  for (const Profile& p : *hub->Players) {
    const bool ally = p->TeamToken() == TeamToken(1);
    EXPECT_EQ(Character(p)->gameObject().layer(), ally ? allyLayer : enemyLayer) << p->Name();
    if (p->IsControllable()) {
      ++controllable;
      EXPECT_EQ(p->Name(), "Human");
      continue;
    }
    // rfind with start position 0 can match only at the very front, so this is a "starts with"
    // check.
    EXPECT_EQ(p->Name().rfind(ally ? "Ally " : "Enemy ", 0), 0u) << p->Name();
    EXPECT_FALSE(Character(p)->GetComponent<InputControllerBase>()->enabled());
  }
  EXPECT_EQ(controllable, 1);
  EXPECT_TRUE(mode->IsA("DM_2TeamsMultiplayer"));
  EXPECT_FALSE(mode->IsA("TDM_2TeamsMultiplayer"));
  ASSERT_TRUE(Local());
  EXPECT_EQ(Local(), Team(1).front());
  EXPECT_EQ(mode->MyPlayer(), Character(Local()));
  EXPECT_TRUE(mode->MyCamera());
  EXPECT_EQ(hub->MyTeamToken, TeamToken(1));
  // The test has not stepped a frame yet: these three states are reached while the map is being
  // built, and the recorder sees them because BuildMap subscribes before it calls the builder.
  EXPECT_EQ(states, (std::vector<MatchState>{MatchState::PreMatchStart, MatchState::MatchStarted,
                                             MatchState::RoundPaused}));
}

TEST_F(OfflineRoundsTest, LoadedAsAMapItsCharactersAndCameraBelongToIt) {
  engine::SceneManager::AddToBuild(std::string(content::arena::kArenaRoundsScene),
                                   content::arena::BuildArenaRoundsScene);
  engine::SceneManager::LoadScene(content::arena::kArenaRoundsScene, engine::LoadSceneMode::Additive);
  Step();
  const engine::Scene map = engine::SceneManager::GetSceneByPath(content::arena::kArenaRoundsScene);
  ASSERT_TRUE(map.isLoaded());
  // BuildMap is not used on this path, so `hub` is filled by hand, `mode` stays null and no states
  // are recorded.
  hub = engine::FindObjectOfType<MatchManager>(true);
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->gameObject().scene(), map);
  ASSERT_EQ(hub->Players->size(), 10u);
  for (const Profile& p : *hub->Players) EXPECT_EQ(Character(p)->gameObject().scene(), map) << p->Name();
  engine::Ref<DM_2TeamsRoundsBase> rounds =
      engine::Ref<IMatchController>(hub->CurrentMatchController()).As<DM_2TeamsRoundsBase>();
  ASSERT_TRUE(rounds);
  ASSERT_TRUE(rounds->MyCamera());
  EXPECT_EQ(rounds->MyCamera()->gameObject().scene(), map);
  EXPECT_EQ(QVTCameraController::Instance(), rounds->MyCamera());
  EXPECT_EQ(engine::FindObjectsOfType<QVTCameraController>(true).size(), 1u);
}

TEST_F(OfflineRoundsTest, EachStepArrivesOneDelayAfterTheMastersDecisionAndTheRoundTakesTheModesLength) {
  Tune(20);
  Build(content::arena::BuildArenaRoundsScene);
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 15.0f));
  // The length is the time left plus the time since the timer was set, so it holds still while the
  // timer runs. Set at 10 s and read at 10.5 s with 19.5 s left, it gives 19.5 + 10.5 - 10 = 20.
  // The time left alone is already below 20 here, since the delay has eaten into it.
  EXPECT_NEAR(TimerLength(), 20.0f, 0.05f);
  EXPECT_LT(hub->GetTimer(), 20.0f);
  EXPECT_EQ(states, (std::vector<MatchState>{MatchState::PreMatchStart, MatchState::MatchStarted,
                                             MatchState::RoundPaused, MatchState::PreRoundStart,
                                             MatchState::RoundPaused, MatchState::RoundStarted,
                                             MatchState::RoundRunning}));
  for (MatchState s : {MatchState::RoundStarted, MatchState::RoundRunning, MatchState::RoundDraw}) {
    mode->SetState(s);
    EXPECT_TRUE(mode->CanShootNow()) << ToString(s);
  }
  for (MatchState s : {MatchState::PreRoundStart, MatchState::RoundPaused, MatchState::RoundEnded,
                       MatchState::MatchEnded, MatchState::Results}) {
    mode->SetState(s);
    EXPECT_FALSE(mode->CanShootNow()) << ToString(s);
  }
}

TEST_F(OfflineRoundsTest, KillsReachTheShooterOneDelayLaterEachReadingTheScoreWhenItArrives) {
  Build(content::arena::BuildArenaRoundsScene);
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 15.0f));
  Kill(Team(2)[0], Local());
  Kill(Team(2)[1], Local());
  Kill(Team(2)[2]);
  // All three kills fall in one frame and their messages are still on the way. Had the new score
  // been worked out when a kill was sent, both of the local player's messages would carry 1; the 2
  // after the delay shows that it is worked out on arrival. The third kill names no shooter and
  // credits nobody.
  EXPECT_EQ(Local()->Score(), 0);
  StepSeconds(0.6f);
  EXPECT_EQ(Local()->Score(), 2);
  for (const Profile& p : *hub->Players) {
    if (p != Local()) {
      EXPECT_EQ(p->Score(), 0) << p->Name();
    }
  }
  EXPECT_EQ(mode->MyTeamPoints, 0);
}

TEST_F(OfflineRoundsTest, AWipeOutEndsTheRoundAtOnceAndTheRunningTimerDoesNotScoreItAgain) {
  Tune(4);
  Build(content::arena::BuildArenaRoundsScene);
  RecordResults();
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 15.0f));
  // The round's timer runs out after the wipe-out, before the next pre-round replaces it.
  ASSERT_TRUE(RunUntil([&] { return hub->GetTimer() < 0.3f; }, 5.0f));
  KillTeam(2, Local());
  EXPECT_EQ(hub->GetState(), MatchState::RoundPaused);
  // Long enough for the result to arrive and for the last 0.3 s of the old timer to run out. If
  // that timer scored the round too, my side would have two points and the match would go on to
  // Results, which the checks below rule out.
  StepSeconds(3.0f);
  EXPECT_EQ(mode->MyTeamPoints, 1);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  EXPECT_EQ(mode->Round, 1);
  EXPECT_EQ(std::count(states.begin(), states.end(), MatchState::RoundEnded), 1);
  EXPECT_EQ(std::count(states.begin(), states.end(), MatchState::Results), 0);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0], MatchResultArgs(Results::MyTeam, Results::MyTeam));
}

struct MatchCase {
  const char* name;
  // The side that wipes out the other, round by round.
  std::vector<int> winners;
  // The standing of the match after each round, not the winner of that round. Winners {2, 1, 1}
  // give 0:1, 1:1 and 2:1, hence EnemyTeam, Draw, MyTeam.
  std::vector<Results> fetched;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineMatchTest : public OfflineRoundsTest, public ::testing::WithParamInterface<MatchCase> {};

// The outcome is published before the state moves on, so whoever reads it at Results sees the match's own.
TEST_P(OfflineMatchTest, TwoRoundWinsEndTheMatchAndResultsReadsItsOutcome) {
  Build(content::arena::BuildArenaRoundsScene);
  RecordResults();
  // Starts as a value no case ends with, so the comparison below fails if the callback does not
  // run at Results.
  MatchResultArgs atResults(Results::Draw, Results::Draw);
  const int token = MatchManager::OnStateChanged->Subscribe([&](MatchState, MatchState state) {
    if (state == MatchState::Results) atResults = mode->CurrentMatchResults();
  });
  // MyTeam is also what is read before anything is decided, so it takes the case won by the other
  // side to show that a new outcome was really published.
  EXPECT_EQ(mode->CurrentMatchResults(), MatchResultArgs(Results::MyTeam, Results::MyTeam));
  for (int winner : GetParam().winners) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
    KillTeam(winner == 1 ? 2 : 1, FirstOf(winner));
    ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundPaused; }, 5.0f));
  }
  ASSERT_TRUE(RunUntilState(MatchState::Results, 5.0f));
  ASSERT_EQ(fetched.size(), GetParam().fetched.size());
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    EXPECT_EQ(fetched[i].Result, GetParam().fetched[i]) << i;
    EXPECT_EQ(fetched[i].RoundResult, Results::MyTeam) << i;
    EXPECT_EQ(statesAtFetch[i], MatchState::RoundEnded) << i;
  }
  EXPECT_EQ(atResults, fetched.back());
  EXPECT_EQ(mode->Round, static_cast<int>(GetParam().winners.size()));
  // The entry just before the last one. Stepping stopped as soon as Results was reached, so
  // Results is the last entry here.
  EXPECT_EQ(states.end()[-2], MatchState::MatchEnded);
  MatchManager::OnStateChanged->Unsubscribe(token);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, OfflineMatchTest,
    ::testing::Values(MatchCase{"TwoNil", {1, 1}, {Results::MyTeam, Results::MyTeam}},
                      MatchCase{"NilTwo", {2, 2}, {Results::EnemyTeam, Results::EnemyTeam}},
                      MatchCase{"OneAllThenMine", {2, 1, 1}, {Results::EnemyTeam, Results::Draw, Results::MyTeam}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

struct TimeOutCase {
  const char* name;
  OfflineModeFixture::Builder builder;
  // Enemies down before the timer runs out.
  int enemiesDown;
  // Round wins of my side before this round, by wipe-out.
  int myWinsBefore;
  bool drawRound;
  Results result;
  int myPoints;
  friend void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << c.name; }
};

class TimeOutTest : public OfflineRoundsTest, public ::testing::WithParamInterface<TimeOutCase> {};

// The round deathmatch decides a time-out on players standing, the team deathmatch on round wins; level sides
// get a draw round, and a draw round that also ends level is a drawn round, after which the match goes on.
TEST_P(TimeOutTest, TheTimerDecidesTheRoundOrStartsADrawRound) {
  const TimeOutCase& c = GetParam();
  Tune(4, 4.0f);
  Build(c.builder);
  RecordResults();
  for (int i = 0; i < c.myWinsBefore; ++i) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
    KillTeam(2, Local());
    // PreRoundStart comes after RoundEnded, where the result is published. Waiting for it means
    // the earlier round's result is already in `fetched` when the list is cleared, and fetched[0]
    // below belongs to the round under test.
    ASSERT_TRUE(RunUntilState(MatchState::PreRoundStart, 5.0f));
  }
  fetched.clear();
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
  // The count must stay below five: a full wipe-out would end the round before the timer could.
  for (int i = 0; i < c.enemiesDown; ++i) Kill(Team(2)[static_cast<std::size_t>(i)], Local());
  ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundRunning; }, 5.0f));
  EXPECT_EQ(hub->GetState(), MatchState::RoundPaused);
  if (c.drawRound) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundDraw, 2.0f));
    EXPECT_NEAR(TimerLength(), 4.0f, 0.05f);
  }
  ASSERT_TRUE(RunUntil([&] { return !fetched.empty(); }, 8.0f));
  EXPECT_EQ(fetched[0].Result, c.result);
  EXPECT_EQ(mode->MyTeamPoints, c.myPoints);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  // A draw round settles the round it follows and does not count as one of its own.
  EXPECT_EQ(mode->Round, c.myWinsBefore + 1);
  EXPECT_EQ(std::count(states.begin(), states.end(), MatchState::RoundDraw), c.drawRound ? 1 : 0);
  // Below two points the next pre-round follows.
  EXPECT_TRUE(RunUntilState(MatchState::PreRoundStart, 2.0f));
}

// With two enemies down the round deathmatch compares 5 standing with 3 and gives my side a point.
// In the team deathmatch the same kills leave the round wins at 0:0, so a draw round follows. With
// one earlier win the score is 1:0, and the time-out reports MyTeam but leaves the points at 1
// instead of raising them to 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, TimeOutTest,
    ::testing::Values(
        TimeOutCase{"RoundsLevelDrawRoundEndsDrawn", content::arena::BuildArenaRoundsScene, 0, 0, true, Results::Draw,
                    0},
        TimeOutCase{"RoundsMoreStandingWins", content::arena::BuildArenaRoundsScene, 2, 0, false, Results::MyTeam, 1},
        TimeOutCase{"KillsStandingCountsDoNotMatter", content::arena::BuildArenaKillsScene, 2, 0, true, Results::Draw,
                    0},
        TimeOutCase{"KillsAheadInRoundWinsKeepsThePoints", content::arena::BuildArenaKillsScene, 0, 1, false,
                    Results::MyTeam, 1}),
    [](const ::testing::TestParamInfo<TimeOutCase>& info) { return std::string(info.param.name); });

TEST_F(OfflineRoundsTest, TeamDeathmatchKillsScoreOnlyTheKillerAndItsVictimsComeBackWhileTheRoundLasts) {
  // The next pre-round, which stands everyone up again, a full second after the round's result.
  Build(content::arena::BuildArenaKillsScene, 1000);
  engine::Ref<TDM_2TeamsMultiplayer> tdm = mode.As<TDM_2TeamsMultiplayer>();
  ASSERT_TRUE(tdm);
  EXPECT_FALSE(tdm->IsA("DM_2TeamsMultiplayer"));
  EXPECT_EQ(tdm->ScoreToWin(), Balance().ModesData.KillsTDM.Value);
  ASSERT_TRUE(Balance().ModesData.KillsTDM.AllowRespawn);
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 15.0f));
  const Profile early = Team(2)[0];
  Kill(early, Local());
  StepSeconds(2.1f);
  EXPECT_EQ(early->HealthState, HealthState::Alive);
  EXPECT_EQ(Local()->Score(), 1);
  EXPECT_EQ(mode->MyTeamPoints, 0);

  // Down again 1 s before a wipe-out ends the round: its wait ends in RoundPaused, and it stays down.
  Kill(early, Local());
  StepSeconds(1.0f);
  KillTeam(2, Local());
  EXPECT_EQ(hub->GetState(), MatchState::RoundPaused);
  // Now 2.2 s after the second death, so the two-second wait is over, and 1.2 s after the
  // wipe-out. The result has arrived at 1 s, but the pre-round due at about 2 s has not, so
  // nothing else could have revived the victim.
  StepSeconds(1.2f);
  EXPECT_EQ(early->HealthState, HealthState::Dead);
  EXPECT_EQ(mode->MyTeamPoints, 1);
}

TEST_F(OfflineRoundsTest, AVictimOfADrawRoundComesBackTwoSecondsLater) {
  Tune(3, 8.0f);
  Build(content::arena::BuildArenaKillsScene);
  ASSERT_TRUE(RunUntilState(MatchState::RoundDraw, 15.0f));
  const Profile victim = Team(2)[0];
  Kill(victim, Local());
  // The checks at 1.9 s and 2.1 s bracket the two-second wait. The draw round lasts 8 s so that it
  // is still running at both.
  StepSeconds(1.9f);
  EXPECT_EQ(victim->HealthState, HealthState::Dead);
  StepSeconds(0.2f);
  EXPECT_EQ(victim->HealthState, HealthState::Alive);
}

TEST_F(OfflineRoundsTest, TitleDataRetunesTheLengthOfTheRoundAndOfTheDrawRound) {
  // The handler must exist before the download is announced, and both must come before Build,
  // because the lengths are read from then on.
  engine::GameObject::Create("GameBalanceDataHandler")->AddComponent<GameBalanceDataHandler>();
  PlayFabTitleManager::OnTitleDataDownloaded->Invoke(
      {{"modes_data", R"({"RoundTDM":{"AllowRespawn":false,"AllowSpectatorCam":true,"Value":3,"Time":7}})"},
       {"timer_draw", "5"}});
  Build(content::arena::BuildArenaRoundsScene);
  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 15.0f));
  EXPECT_NEAR(TimerLength(), 7.0f, 0.05f);
  // Nobody is killed, so the time-out finds five against five and leads to a draw round.
  ASSERT_TRUE(RunUntilState(MatchState::RoundDraw, 8.0f));
  EXPECT_NEAR(TimerLength(), 5.0f, 0.05f);
}

TEST_F(OfflineRoundsTest, ASeatWithoutASpawnPointStandsAtTheOrigin) {
  Build(content::arena::BuildArenaRoundsScene);
  mode->m_Team2SpawnPoints->m_Points.clear();
  mode->SpawnPlayer(mode->m_Team2SpawnPoints->GetPoint(0), mode->EnemyTeamToken(), false);
  // The sixth member joins the five seated by the build. Team keeps the hub's order, so back()
  // below is the newcomer.
  ASSERT_EQ(Team(2).size(), 6u);
  EXPECT_EQ(Character(Team(2).back())->transform().position(), engine::Vector3::zero());
}

TEST_F(OfflineRoundsTest, SidesCountOnlyTheirOwnStandingPlayers) {
  Build(content::arena::BuildArenaRoundsScene);
  Kill(Team(2)[0]);
  // Read without a step in between: a death lowers the count at once, without waiting for the
  // transport. A team nobody belongs to counts 0.
  EXPECT_EQ(mode->GetAlivePlayersFromTeam(TeamToken(1)), 5);
  EXPECT_EQ(mode->GetAlivePlayersFromTeam(TeamToken(2)), 4);
  EXPECT_EQ(mode->GetAlivePlayersFromTeam(TeamToken(3)), 0);
}

}  // namespace
}  // namespace modes_test
