// The online two-team modes end to end: two game clients in one room with six bots, from the room's countdown to
// the results, the master deciding every step and both clients applying them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/GameBalancingSettings.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchResultArgs.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaOnline.h"
#include "engine/core/FindObjects.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/online/DM_2PhotonTeamsMultiplayer.h"
#include "modes/bots/AIInputController.h"
#include "modes/online/TDM_2PhotonTeamsMultiplayer.h"
#include "services/realtime/NetworkView.h"
#include "tests/modes/BotRoomRig.h"
#include "toolkit/debug/DebugManager.h"

namespace modes_test {
namespace {

using services::realtime::NetworkView;
using Results = MatchResultArgs::MatchResults;

// What one client's hub went through.
struct MatchLog {
  std::vector<MatchState> states;
  std::vector<MatchResultArgs> results;
  // Shooter and victim view ids of every kill the hub announced.
  std::vector<std::pair<int, int>> kills;
  int Count(MatchState s) const {
    int n = 0;
    for (MatchState x : states) n += x == s ? 1 : 0;
    return n;
  }
};

class OnlineMatch : public BotRoomRig {
 protected:
  int a = -1;
  int b = -1;
  std::vector<std::unique_ptr<MatchLog>> logs;

  // Both clients in the room, the arena loaded on both with the online mode, the hubs awake.
  void StartMatch(ModesData::ModeType rules, int pointsToWin) {
    a = AddPlayer();
    b = AddPlayer();
    rig.SetLatency(a, 0.06);
    rig.SetLatency(b, 0.05);
    EnterInTurn({a, b});
    ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a) && ArenaLoaded(b); }, 25.0));
    for (int id : {a, b}) {
      EquipBuiltInItems(id);
      logs.push_back(std::make_unique<MatchLog>());
      MatchLog* log = logs.back().get();
      In(id, [&] {
        GameBalancingSettings::Instance()->ModesData.GetMode(rules).Value = pointsToWin;
        content::arena::AddOnlineMode(rules);
        MatchManager::OnStateChanged->Subscribe([log](MatchState, MatchState s) { log->states.push_back(s); });
        MatchManager::OnPlayerKilled->Subscribe(
            [log](DamageArgs k) { log->kills.emplace_back(k.ShooterViewID, k.VictimViewID); });
        engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
        hub->gameObject().SetActive(true);
        Controller(id)->OnResultsFetched->Subscribe([log](MatchResultArgs r) { log->results.push_back(r); });
      });
    }
  }

  // The bots stand and hold their fire on both clients, so that only the test's own kills count. Each bot's start
  // resets the toggles, so this comes once the characters are in.
  void HoldBots() {
    for (int id : {a, b}) {
      In(id, [] {
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeMovement, true);
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeShooting, true);
      });
    }
  }

  engine::Ref<DM_2TeamsBase> Controller(int id) {
    return In(id, [] {
      return engine::Ref<DM_2TeamsBase>(
          dynamic_cast<DM_2TeamsBase*>(MatchManager::Instance()->CurrentMatchController().TryGetObject()));
    });
  }
  MatchState State(int id) {
    return In(id, [] { return MatchManager::Instance()->GetState(); });
  }
  bool BothIn(MatchState s) { return State(a) == s && State(b) == s; }
  MatchLog& Log(int id) { return *logs.at(static_cast<std::size_t>(id)); }
  std::string Dump(int id) {
    std::string out;
    for (MatchState s : Log(id).states) out += ToString(s) + " ";
    return out;
  }

  // The view ids of a team's characters as client `id` registered them.
  std::vector<int> Team(int id, int team) {
    return In(id, [&] {
      std::vector<int> out;
      for (const auto& p : *MatchManager::Instance()->Players) {
        if (p->TeamToken() == TeamToken(team)) out.push_back(p->ViewID);
      }
      return out;
    });
  }
  // A death found on client `where`: every copy goes down once the state has travelled.
  void Kill(int where, int victim, int shooter) {
    In(where, [&] {
      engine::Ref<NetworkView> view = RealtimeClient::GetView(victim);
      ASSERT_TRUE(static_cast<bool>(view));
      engine::Ref<NetworkHealthHandlerFramwork> health = view->GetComponent<NetworkHealthHandlerFramwork>();
      if (health->IsDead()) return;
      engine::Ref<NetworkView> by = RealtimeClient::GetView(shooter);
      DamageArgs hit(shooter, victim, engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3(0.0f, 0.0f, 4.0f),
                     by ? by->GetComponent<PlayerController>() : engine::Ref<PlayerController>(),
                     engine::Ref<IHealth>(static_cast<IHealth*>(health.TryGet())));
      health->SetHealth(0.0f, hit);
    });
  }
  // Client `id`'s own human character.
  int Human(int id) {
    return In(id, [] {
      for (const auto& p : *MatchManager::Instance()->Players) {
        if (!p->IsBot() && p->IsControllable()) return p->ViewID;
      }
      return 0;
    });
  }
  // The shooter's owner turns it to the victim and fires until the victim is dead on both clients (at most
  // `seconds`); the victim's copy on the shooter's client is one hit from death.
  bool ShootDown(int shooterClient, int shooter, int victim, double seconds) {
    In(shooterClient, [&] {
      engine::Ref<NetworkHealthHandlerFramwork> health =
          RealtimeClient::GetView(victim)->GetComponent<NetworkHealthHandlerFramwork>();
      health->SetHealth(0.01f, DamageArgs());
    });
    const auto dead = [&](int id) {
      return In(
          id, [&] { return RealtimeClient::GetView(victim)->GetComponent<NetworkHealthHandlerFramwork>()->IsDead(); });
    };
    const auto ticks = static_cast<int>(seconds / rig.TickSeconds());
    for (int t = 0; t < ticks; ++t) {
      if (dead(a) && dead(b)) return true;
      In(shooterClient, [&] {
        engine::Ref<PlayerController> me = RealtimeClient::GetView(shooter)->GetComponent<PlayerController>();
        const engine::Vector3 to = RealtimeClient::GetView(victim)->transform().position() - me->transform().position();
        engine::Ref<InputControllerBase> input = me->GetComponent<InputControllerBase>();
        input->FEED_LookVector(engine::Vector3(to.x, 0.0f, to.z).normalized());
        if (t % 10 == 4) input->FEED_Aim();
        if (t % 10 == 8) input->FEED_Fire();
      });
      rig.Tick();
    }
    return dead(a) && dead(b);
  }

  // Every character of `loser` killed by the first of `winner`, found on client `where`.
  void WipeOut(int where, int loser, int winner) {
    const std::vector<int> victims = Team(where, loser);
    const int shooter = Team(where, winner).front();
    for (int victim : victims) Kill(where, victim, shooter);
  }
};

TEST_F(OnlineMatch, TheRoundDeathmatchRunsFromTheCountdownToTheResultsOnBothClients) {
  StartMatch(ModesData::ModeType::Rounds, 2);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  HoldBots();
  // Eight characters, four a side, on both clients; a's side is team 1, b's team 2.
  EXPECT_EQ(Team(a, 1).size(), 4u);
  EXPECT_EQ(Team(a, 2).size(), 4u);
  EXPECT_EQ(Team(b, 1), Team(a, 1));
  EXPECT_EQ(Controller(a)->MyTeamToken(), TeamToken(1));
  EXPECT_EQ(Controller(b)->MyTeamToken(), TeamToken(2));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rig.Run(2.5);  // past the first life's shield
    if (round == 0) {
      // A real shot: a's human fires at b's human, the hit is found on a, and b's own copy dies too.
      ASSERT_TRUE(ShootDown(a, Human(a), Human(b), 5.0));
      for (int id : {a, b}) {
        ASSERT_EQ(Log(id).kills.size(), 1u) << "client " << id;
        EXPECT_EQ(Log(id).kills[0], std::make_pair(Human(a), Human(b))) << "client " << id;
      }
    }
    WipeOut(round == 0 ? b : a, 2, 1);
    if (round == 0) {
      // b fights on until the result reaches it: its late kill lands on a master that has decided the round.
      Kill(b, Team(b, 1)[1], Team(b, 2)[0]);
    }
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          return Log(a).results.size() == static_cast<std::size_t>(round + 1) &&
                 Log(b).results.size() == static_cast<std::size_t>(round + 1);
        },
        5.0));
    EXPECT_EQ(Controller(b)->EnemyTeamPoints, round + 1) << "one point per round";
    ASSERT_TRUE(
        rig.RunUntil([&] { return BothIn(round == 0 ? MatchState::RoundRunning : MatchState::Results); }, 20.0));
  }
  EXPECT_EQ(Log(a).states, Log(b).states) << Dump(a) << "\n" << Dump(b);
  EXPECT_EQ(Log(a).Count(MatchState::PreRoundStart), 2);
  EXPECT_EQ(Log(a).states.back(), MatchState::Results);
  EXPECT_EQ(Controller(a)->MyTeamPoints, 2);
  EXPECT_EQ(Controller(a)->EnemyTeamPoints, 0);
  EXPECT_EQ(Controller(b)->MyTeamPoints, 0);
  EXPECT_EQ(Controller(b)->EnemyTeamPoints, 2);
  EXPECT_EQ(Controller(a)->CurrentMatchResults().Result, Results::MyTeam);
  EXPECT_EQ(Controller(b)->CurrentMatchResults().Result, Results::EnemyTeam);
  EXPECT_EQ(Log(a).results.size(), 2u) << "one result per round";
  EXPECT_EQ(Log(b).results.size(), 2u);
}

TEST_F(OnlineMatch, WhenTheMasterLeavesAtARoundsEndTheOtherClientTakesOverAndFinishesTheMatch) {
  StartMatch(ModesData::ModeType::Rounds, 2);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  rig.Run(2.5);
  WipeOut(a, 2, 1);
  // The result reaches b; the master leaves before its next pre-round.
  ASSERT_TRUE(rig.RunUntil([&] { return Log(b).results.size() == 1; }, 5.0));
  In(a, [] { RealtimeClient::Disconnect(); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(b, [] { return RealtimeClient::IsMasterClient(); }); }, 5.0));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(rig.RunUntil([&] { return State(b) == MatchState::RoundRunning; }, 20.0));
    rig.Run(2.5);
    // a's human went with a; its bots stay, now run here.
    EXPECT_EQ(In(b,
                 [&] {
                   int standing = 0;
                   for (const auto& p : *MatchManager::Instance()->Players) {
                     standing += p->TeamToken() == TeamToken(1) && p->GetPlayer() ? 1 : 0;
                   }
                   return standing;
                 }),
              3);
    std::vector<int> victims;
    In(b, [&] {
      for (const auto& p : *MatchManager::Instance()->Players) {
        if (p->TeamToken() == TeamToken(1) && p->GetPlayer()) victims.push_back(p->ViewID);
      }
    });
    for (int victim : victims) Kill(b, victim, Team(b, 2).front());
    if (round == 0) {
      ASSERT_TRUE(rig.RunUntil([&] { return Log(b).results.size() == 2; }, 5.0));
    }
  }
  ASSERT_TRUE(rig.RunUntil([&] { return State(b) == MatchState::Results; }, 20.0));
  EXPECT_EQ(Controller(b)->MyTeamPoints, 2);
  EXPECT_EQ(Controller(b)->EnemyTeamPoints, 1);
  EXPECT_EQ(Controller(b)->CurrentMatchResults().Result, Results::MyTeam);
}

TEST_F(OnlineMatch, WhenASidesLastStandingPlayerLeavesTheRoundEndsAtOnceForTheOtherSide) {
  StartMatch(ModesData::ModeType::Rounds, 2);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  rig.Run(2.5);
  const int human = Human(a);
  for (int victim : Team(b, 1)) {
    if (victim != human) Kill(b, victim, Team(b, 2).front());
  }
  rig.Run(0.5);
  EXPECT_TRUE(Log(b).results.empty());
  // a's human is all team 1 has left; a (the master) leaves with it.
  In(a, [] { RealtimeClient::Disconnect(); });
  ASSERT_TRUE(rig.RunUntil([&] { return Log(b).results.size() == 1; }, 3.0)) << "long before the round's timer";
  EXPECT_EQ(Controller(b)->MyTeamPoints, 1);
  EXPECT_EQ(Controller(b)->EnemyTeamPoints, 0);
  EXPECT_EQ(Controller(b)->CurrentMatchResults().RoundResult, Results::MyTeam);
  ASSERT_TRUE(rig.RunUntil([&] { return State(b) == MatchState::RoundRunning; }, 15.0)) << "and the match goes on";
}

TEST_F(OnlineMatch, WithOnePlayerLeftASideTheRoundIsShortenedOnceOnEveryClient) {
  StartMatch(ModesData::ModeType::Rounds, 3);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  HoldBots();  // the two left standing must not settle the round themselves
  rig.Run(2.5);
  const std::vector<int> team1 = Team(a, 1);
  const std::vector<int> team2 = Team(a, 2);
  for (int i = 1; i < 4; ++i) {
    Kill(a, team1[static_cast<std::size_t>(i)], team2[0]);
    Kill(b, team2[static_cast<std::size_t>(i)], team1[0]);
  }
  const float reduced = In(a, [] { return GameBalancingSettings::Instance()->TimerReduceWhen2PlayersLeft; });
  rig.Run(2.0);
  for (int id : {a, b}) {
    const float left = In(id, [] { return MatchManager::Instance()->GetTimer(); });
    EXPECT_LE(left, reduced) << "client " << id;
    EXPECT_GT(left, reduced - 2.5f) << "client " << id;
  }
  // The round then ends at its shortened time, as a time-out with one standing a side: a draw round follows.
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundDraw); }, reduced + 2.0));
  EXPECT_EQ(Log(a).Count(MatchState::RoundDraw), 1);
}

TEST_F(OnlineMatch, TheTeamDeathmatchScoresEveryKillForTheKillersSideAndEndsAtTheScoreToWin) {
  StartMatch(ModesData::ModeType::Kills, 3);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  HoldBots();
  rig.Run(2.5);
  const std::vector<int> team1 = Team(a, 1);
  const std::vector<int> team2 = Team(a, 2);
  Kill(b, team1[0], team2[0]);
  Kill(a, team2[1], team1[1]);
  Kill(b, team2[2], team1[2]);
  rig.Run(1.0);
  EXPECT_EQ(Controller(a)->MyTeamPoints, 2);
  EXPECT_EQ(Controller(a)->EnemyTeamPoints, 1);
  EXPECT_EQ(Controller(b)->MyTeamPoints, 1);
  EXPECT_EQ(Controller(b)->EnemyTeamPoints, 2);
  // The winning kill, and at once an equaliser found on b: the match is decided, the equaliser scores nothing.
  Kill(a, team2[3], team1[0]);
  Kill(b, team1[1], team2[0]);
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::Results); }, 10.0));
  EXPECT_EQ(Log(a).states, Log(b).states);
  EXPECT_EQ(Log(a).Count(MatchState::Results), 1);
  EXPECT_EQ(Controller(a)->MyTeamPoints, 3);
  EXPECT_EQ(Controller(a)->EnemyTeamPoints, 1);
  EXPECT_EQ(Controller(b)->EnemyTeamPoints, 3);
  EXPECT_EQ(Controller(a)->CurrentMatchResults().Result, Results::MyTeam);
  EXPECT_EQ(Controller(b)->CurrentMatchResults().Result, Results::EnemyTeam);
  EXPECT_EQ(Log(b).results.size(), 1u);
}

TEST_F(OnlineMatch, ATeamDeathmatchLevelAfterItsDrawRoundIsADrawnMatchOnBothClients) {
  StartMatch(ModesData::ModeType::Kills, 10);
  for (int id : {a, b}) {
    In(id, [] {
      GameBalancingSettings::Instance()->ModesData.KillsTDM.Time = 6;
      GameBalancingSettings::Instance()->DrawTimer = 4.0f;
    });
  }
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
  HoldBots();
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundDraw); }, 10.0)) << "level at the timer";
  ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::Results); }, 15.0));
  EXPECT_EQ(Log(a).states, Log(b).states);
  for (int id : {a, b}) {
    EXPECT_EQ(Controller(id)->CurrentMatchResults().Result, Results::Draw) << id;
  }
}

}  // namespace
}  // namespace modes_test
