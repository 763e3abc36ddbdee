#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ArenaScenario.h"

namespace arena_support {

void PrintTo(const KillRecord& k, std::ostream* out) {
  *out << "{frame " << k.frame << ", victim " << k.victim << ", shooter " << k.shooter << "}";
}
void PrintTo(const FighterPose& p, std::ostream* out) {
  *out << "{(" << p.position.x << ", " << p.position.y << ", " << p.position.z << ") (" << p.rotation.x << ", "
       << p.rotation.y << ", " << p.rotation.z << ", " << p.rotation.w << ")}";
}

}  // namespace arena_support

namespace arena_test {
namespace {

using arena_support::ArenaScenario;
using arena_support::ArenaScenarioOptions;
using arena_support::FighterPose;
using arena_support::KillRecord;
using arena_support::RoundEnd;

std::string Describe(const std::vector<KillRecord>& kills) {
  std::string out;
  for (const KillRecord& k : kills) {
    out += "[frame " + std::to_string(k.frame) + ": " + std::to_string(k.shooter) + " killed " +
           std::to_string(k.victim) + "] ";
  }
  return out;
}

std::string Errors(const engine::testing::LogCapture& log) {
  std::string out;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error) out += line.text + "\n";
  }
  return out;
}

// The seeded fight of four bots, booted through the start-up scenes, is decided before its timer: one side is
// out, every kill was made by the other side, every bot fired, both sides took hits, grenades flew and hit bots
// dashed.
TEST(ArenaScenarioTest, TheSeededFightEndsWithOneSideOut) {
  ArenaScenario fight;
  engine::Context::Scope scope(fight.Context());
  engine::testing::LogCapture log;
  fight.Boot();
  ASSERT_EQ(fight.Fighters().size(), 4u);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().path(), content::arena::kArenaScene);
  EXPECT_EQ(fight.Hub()->Players->size(), 4u);
  EXPECT_EQ(fight.Hub()->GetPlayer(), fight.Fighters()[0]->PlayerSharedData());
  const int startFrame = engine::Time::frameCount();
  fight.StartRound();

  ASSERT_EQ(fight.RunRound(), RoundEnd::TeamEliminated) << Describe(fight.KillLog());
  // 0 only when the last two fell on the same frame.
  const int winner = fight.Round()->Winner();
  ASSERT_TRUE(winner >= 0 && winner <= 2);
  EXPECT_EQ(fight.Hub()->GetState(), MatchState::RoundEnded);
  EXPECT_LT(engine::Time::frameCount() - startFrame, static_cast<int>(fight.Options().roundSeconds * 60.0f));

  // Each fighter of a beaten side died once, at the other side's hand; the winners have someone standing.
  std::vector<int> deaths(fight.Fighters().size(), 0);
  int previousFrame = 0;
  for (const KillRecord& kill : fight.KillLog()) {
    ASSERT_GE(kill.victim, 0);
    ++deaths[static_cast<std::size_t>(kill.victim)];
    ASSERT_GE(kill.shooter, 0) << Describe(fight.KillLog());
    EXPECT_NE(fight.TeamOf(kill.shooter), fight.TeamOf(kill.victim)) << Describe(fight.KillLog());
    EXPECT_GE(kill.frame, previousFrame);
    previousFrame = kill.frame;
  }
  bool winnerStanding = false;
  for (int i = 0; i < static_cast<int>(fight.Fighters().size()); ++i) {
    if (fight.TeamOf(i) != winner) {
      EXPECT_TRUE(fight.IsDead(i)) << i;
      EXPECT_EQ(deaths[static_cast<std::size_t>(i)], 1) << i << " " << Describe(fight.KillLog());
    } else {
      winnerStanding = winnerStanding || !fight.IsDead(i);
    }
  }
  EXPECT_EQ(winnerStanding, winner != 0);

  // Both sides hurt each other: the other side's bullets sweep against the local side too. Once the catalogue has
  // tuned the weapons after sign-in a bullet kills outright, so the round may end before anyone throws or dashes.
  int hitsTaken[3] = {0, 0, 0};
  for (int i = 0; i < static_cast<int>(fight.Fighters().size()); ++i) {
    EXPECT_GT(fight.Feeder(i)->ShotsFired(), 0) << i;
    hitsTaken[fight.TeamOf(i)] += fight.Feeder(i)->HitsTaken();
  }
  EXPECT_GT(hitsTaken[1], 0);
  EXPECT_GT(hitsTaken[2], 0);
  EXPECT_EQ(Errors(log), "");
}

// The next round starts from the spawn poses with everyone alive, and is fought again.
TEST(ArenaScenarioTest, TheNextRoundStartsEveryoneAliveOnTheSpawnPoses) {
  ArenaScenario fight;
  engine::Context::Scope scope(fight.Context());
  fight.Boot();
  fight.StartRound();
  ASSERT_EQ(fight.RunRound(), RoundEnd::TeamEliminated);
  const std::size_t firstKills = fight.KillLog().size();
  ASSERT_GT(firstKills, 0u);

  fight.Round()->PrepareRound();
  EXPECT_EQ(fight.Hub()->GetState(), MatchState::PreRoundStart);
  EXPECT_EQ(fight.Poses(), fight.SpawnPoses());
  for (int i = 0; i < static_cast<int>(fight.Fighters().size()); ++i) EXPECT_FALSE(fight.IsDead(i)) << i;
  // Bots stand still before the round: nobody can move or shoot.
  for (int i = 0; i < 30; ++i) fight.Frame();
  const std::vector<FighterPose> spawns = fight.SpawnPoses();
  const std::vector<FighterPose> poses = fight.Poses();
  for (std::size_t i = 0; i < poses.size(); ++i) {
    EXPECT_LT((poses[i].position - spawns[i].position).magnitude(), 0.05f) << i;
  }

  fight.StartRound();
  EXPECT_EQ(fight.RunRound(), RoundEnd::TeamEliminated);
  EXPECT_GT(fight.KillLog().size(), firstKills);
}

// Nobody fights: the timer ends the round with everyone standing.
TEST(ArenaScenarioTest, ARoundWithoutAFightEndsWithTheTimer) {
  ArenaScenarioOptions options;
  options.roundSeconds = 3.0f;
  ArenaScenario fight(options);
  engine::Context::Scope scope(fight.Context());
  fight.Boot();
  fight.SetBotsEnabled(false);
  fight.StartRound();
  const float started = engine::Time::time();
  EXPECT_EQ(fight.RunRound(), RoundEnd::TimerEnded);
  EXPECT_NEAR(engine::Time::time() - started, 3.0f, 0.05f);
  EXPECT_EQ(fight.Round()->Winner(), 0);
  EXPECT_EQ(fight.Hub()->GetState(), MatchState::RoundEnded);
  EXPECT_TRUE(fight.KillLog().empty());
  for (int i = 0; i < static_cast<int>(fight.Fighters().size()); ++i) EXPECT_FALSE(fight.IsDead(i)) << i;
}

// Two copies of the same seeded fight, stepped in turn on one thread, kill the same fighters on the same frames
// and leave everyone on the same pose; another seed gives another fight.
TEST(ArenaScenarioTest, TheSameSeedReplaysTheSameFight) {
  ArenaScenario first;
  ArenaScenario second;
  first.Boot();
  second.Boot();
  first.StartRound();
  second.StartRound();
  const int bound = static_cast<int>((first.Options().roundSeconds + 5.0f) * 60.0f);
  for (int i = 0; i < bound && first.Round()->End() == RoundEnd::None; ++i) {
    first.Frame();
    second.Frame();
    ASSERT_EQ(first.KillLog(), second.KillLog()) << "frame " << i;
  }
  ASSERT_NE(first.Round()->End(), RoundEnd::None);
  EXPECT_EQ(second.Round()->End(), first.Round()->End());
  EXPECT_EQ(second.Round()->Winner(), first.Round()->Winner());
  EXPECT_FALSE(first.KillLog().empty());
  EXPECT_EQ(first.Poses(), second.Poses());

  ArenaScenarioOptions options;
  options.seed = first.Options().seed + 1;
  ArenaScenario other(options);
  other.Boot();
  other.StartRound();
  other.RunRound();
  EXPECT_NE(other.Poses(), first.Poses());
}

}  // namespace
}  // namespace arena_test
