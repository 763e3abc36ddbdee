// The online round deathmatch with one idle human and seven bots fighting under the seed's own mode data and bot
// profiles: the bots find each other, shoot, and settle most rounds by wiping a side out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaOnline.h"
#include "engine/core/FindObjects.h"
#include "engine/math/Random.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/PlayerNearbyTargetsList.h"
#include "services/realtime/NetworkView.h"
#include "tests/modes/BotRoomRig.h"

namespace modes_test {
namespace {

struct Locks : IPlayersNearbyListener {
  bool locked = false;
  void OnTargetChanged(engine::Ref<PlayerController>) override { locked = true; }
  void OnTargetRemoved(engine::Ref<PlayerController>) override {}
};

// What one seeded match showed.
struct RunOutcome {
  bool reachedResults = false;
  int rounds = 0;
  int eliminations = 0;
  int botMatches = 0;
  int botMatchesFired = 0;
  // By the bot's roster actor, so a seat keeps its record across the rounds' new characters.
  std::map<int, bool> locked;
  std::map<int, bool> fired;
};

// One room with a single client; the room fills the other seven seats with bots.
class OnlineBotRun : public BotRoomRig {
 public:
  void TestBody() override {}

  // Members, not locals: the hub's subscriptions live as long as the client's Context.
  RunOutcome out;
  MatchState state = MatchState::Unknown;
  bool fighting = false;

  RunOutcome Play(std::uint32_t seed, double capSeconds) {
    const int me = AddPlayer();
    In(me, [&] { engine::Random::InitState(static_cast<int>(seed)); });
    EnterInTurn({me});
    if (!rig.RunUntil([&] { return ArenaLoaded(me); }, 25.0)) {
      ADD_FAILURE() << "the arena never loaded";
      return out;
    }
    EquipBuiltInItems(me);
    In(me, [&] {
      content::arena::AddOnlineMode(ModesData::ModeType::Rounds);
      MatchManager::OnStateChanged->Subscribe([this](MatchState, MatchState s) {
        const bool nowFighting = s == MatchState::RoundRunning || s == MatchState::RoundDraw;
        if (nowFighting && !fighting) ++out.rounds;
        // A round leaves the fight either with a side wiped out or on its timer.
        if (fighting && !nowFighting && (Standing(1) == 0 || Standing(2) == 0)) ++out.eliminations;
        fighting = nowFighting;
        state = s;
      });
      engine::FindObjectOfType<MatchManager>(true)->gameObject().SetActive(true);
    });

    std::map<int, engine::Ref<AIInputController>> bots;
    std::map<int, std::unique_ptr<Locks>> locks;
    const auto detach = [&] {
      In(me, [&] {
        for (auto& [actor, bot] : bots) {
          if (bot) PlayerNearbyTargetsList::RemoveListener(*bot, locks[actor].get());
        }
      });
      bots.clear();
    };
    const auto ticks = static_cast<long>(capSeconds / rig.TickSeconds());
    for (long t = 0; t < ticks && state != MatchState::Results; ++t) {
      rig.Tick();
      In(me, [&] {
        // Each round brings new characters: follow whichever bots stand now.
        for (const auto& bot : engine::FindObjectsOfType<AIInputController>()) {
          const services::realtime::ValueArray& data =
              bot->GetComponent<services::realtime::NetworkView>()->InstantiationData();
          if (data.size() != 2) continue;
          const int actor = data[1].ToInt();
          auto it = bots.find(actor);
          if (it == bots.end() || it->second != bot) {
            if (it != bots.end() && it->second) PlayerNearbyTargetsList::RemoveListener(*it->second, locks[actor].get());
            if (!locks[actor]) locks[actor] = std::make_unique<Locks>();
            bots[actor] = bot;
            PlayerNearbyTargetsList::AddListener(*bot, locks[actor].get());
          }
          out.locked[actor] = out.locked[actor] || locks[actor]->locked;
          engine::Ref<WeaponController> weapon =
              bot->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
          if (weapon && weapon->SharedSettings && weapon->CurrentAmmo() < weapon->SharedSettings->Ammo) {
            out.fired[actor] = true;
          }
        }
      });
    }
    detach();
    out.reachedResults = state == MatchState::Results;
    return out;
  }

 private:
  // Inside the client's Context.
  static int Standing(int team) {
    int n = 0;
    for (const auto& p : *MatchManager::Instance()->Players) {
      if (p->TeamToken() != TeamToken(team) || !p->GetPlayer()) continue;
      engine::Ref<NetworkHealthHandlerFramwork> health = p->GetPlayer()->GetComponent<NetworkHealthHandlerFramwork>();
      if (health && !health->IsDead()) ++n;
    }
    return n;
  }
};

// Online the weapon data leaves every bullet at a full life's damage, so one hit kills, and a bot that walks into
// range of an enemy already firing, or is dashing when its shot comes due, can die before its first shot. So every
// bot must lock a target in every match, and nearly every bot must fire in every match; the share that did is
// reported beside the share of rounds ended by elimination.
TEST(OnlineBotMatch, SevenBotsAndAnIdleHumanFightTheRoundsToTheResultsMostlyByElimination) {
  constexpr int kRuns = 10;
  // Far beyond the mode's own round timers for any sensible number of rounds.
  constexpr double kCapSeconds = 1800.0;
  const auto started = std::chrono::steady_clock::now();
  int rounds = 0;
  int eliminations = 0;
  int botMatches = 0;
  int botMatchesFired = 0;
  for (std::uint32_t seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunOutcome run;
    {
      OnlineBotRun match;
      run = match.Play(seed, kCapSeconds);
    }
    EXPECT_TRUE(run.reachedResults);
    EXPECT_EQ(run.locked.size(), 7u);
    for (const auto& [actor, locked] : run.locked) {
      EXPECT_TRUE(locked) << "bot " << actor;
      ++botMatches;
      if (run.fired[actor]) {
        ++botMatchesFired;
      } else {
        std::cout << "seed " << seed << ": bot " << actor << " never fired\n";
      }
    }
    rounds += run.rounds;
    eliminations += run.eliminations;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "rounds ended by elimination: " << eliminations << " of " << rounds << "; bots that fired in their match: "
            << botMatchesFired << " of " << botMatches << " (" << wall << " s)\n";
  RecordProperty("eliminations", eliminations);
  RecordProperty("rounds", rounds);
  RecordProperty("bots_fired", botMatchesFired);
  ASSERT_GT(rounds, 0);
  EXPECT_GE(eliminations * 2, rounds);
  ASSERT_EQ(botMatches, 7 * kRuns);
  // A broken sight, aim or trigger chain leaves most bots silent; one-hit deaths leave a few (seven of seventy in
  // these seeds).
  EXPECT_GE(botMatchesFired * 5, botMatches * 4);
}

}  // namespace
}  // namespace modes_test
