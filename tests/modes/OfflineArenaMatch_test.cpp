#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "modes/DM_2TeamsRoundsBase.h"
#include "tests/modes/OfflineModesRig.h"
#include "tests/support/ScriptedInputController.h"

namespace modes_test {
namespace {

using Results = MatchResultArgs::MatchResults;

struct ArenaCase {
  const char* name;
  OfflineModeFixture::Builder builder;
  friend void PrintTo(const ArenaCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineArenaMatchTest : public OfflineModeFixture, public ::testing::WithParamInterface<ArenaCase> {
 protected:
  OfflineArenaMatchTest() { frameLength = 1.0f / 60.0f; }

  // The local character under scripted input hunts the other side, which stands inert, as offline it does.
  void PlayLocalCharacter() {
    auto roster = std::make_shared<arena_support::ScriptedInputController::Roster>();
    for (const Profile& p : *hub->Players) roster->push_back(Character(p));
    engine::Ref<PlayerController> local = mode->MyPlayer();
    ASSERT_TRUE(local);
    engine::Ref<arena_support::ScriptedInputController> feeder =
        local->gameObject().AddComponent<arena_support::ScriptedInputController>();
    feeder->Player = local;
    feeder->Fighters = roster;
  }
};

TEST_P(OfflineArenaMatchTest, TheLocalCharacterWipesOutTheOtherSideTwiceAndTheMatchReachesResults) {
  // Team points come only from wipe-outs offline; with victims back after 2 s a lone player could never wipe out
  // five, so the match is played without respawns, as the title data may set it.
  Balance().ModesData.KillsTDM.AllowRespawn = false;
  Build(GetParam().builder, 3000);
  mode->Simulator->PingFluctuation = 1000;
  PlayLocalCharacter();
  ASSERT_TRUE(RunUntilState(MatchState::Results, 240.0f))
      << "points " << *mode->MyTeamPoints << ":" << *mode->EnemyTeamPoints << " state " << ToString(hub->GetState());
  EXPECT_EQ(mode->MyTeamPoints, 2);
  EXPECT_EQ(mode->EnemyTeamPoints, 0);
  EXPECT_EQ(mode->Round, 2);
  EXPECT_EQ(mode->CurrentMatchResults(), MatchResultArgs(Results::MyTeam, Results::MyTeam));
  // The last kill's score message may still be on its way when the results state arrives.
  StepSeconds(2.0f);
  EXPECT_GE(mode->MyPlayer()->PlayerSharedData()->Score(), 10);
  for (const Profile& p : Team(2)) EXPECT_EQ(p->Score(), 0) << p->Name();
}

INSTANTIATE_TEST_SUITE_P(Modes, OfflineArenaMatchTest,
                         ::testing::Values(ArenaCase{"RoundDeathmatch", content::arena::BuildArenaRoundsScene},
                                           ArenaCase{"TeamDeathmatch", content::arena::BuildArenaKillsScene}),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modes_test
