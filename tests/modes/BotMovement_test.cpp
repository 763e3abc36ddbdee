/*
 * Checks how a bot chooses where to walk and what movement it asks for. Each test spawns a
 * wandering bot, lets a few steps pass so that areas and agent are ready, and then works on its
 * movement processor directly. The tests cover the weighted choice among the nine areas, the
 * answer to a target near or far, the limits on input and dashes, the wait after a respawn and the
 * way round a wall. Because destinations are partly random, the checks ask for the right area or a
 * change, not for an exact point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/nav/NavMeshAgent.h"
#include "modes/areas/GameplayArea.h"
#include "modes/bots/AIMovementProcessor.h"
#include "engine/core/Destroy.h"
#include "tests/modes/BotArenaFixture.h"
#include "toolkit/debug/DebugManager.h"

namespace modes_test {
namespace {

using engine::Vector3;
using io::Quorbit::DebugManager::DebugManager;

class BotMovementTest : public BotArenaFixture {
 protected:
  // A bot that wanders only between areas, never toward an enemy.
  engine::Ref<AIInputController> Wanderer(const Vector3& at) {
    engine::Ref<AIInputController> bot = Bot("Bot", at);
    // A chance below zero can never be met by a roll, not even by a roll of exactly 0.
    bot->Profile.target_lock_chance = -1.0f;
    return bot;
  }
  // On the area's footprint.
  static bool In(const Vector3& p, const engine::Ref<GameplayArea>& a) {
    // Measured in the area's own space, so its position and rotation do not matter. Height is
    // ignored, and a small margin accepts points on the edge.
    const Vector3 local = a->transform().InverseTransformPoint(p);
    const Vector3 half = a->Collider()->size() * 0.5f;
    return std::abs(local.x) <= half.x + 1e-3f && std::abs(local.z) <= half.z + 1e-3f;
  }
  static std::string AreaOf(const Vector3& p) {
    // On an edge shared by two areas, the first in the container's order is named.
    for (const engine::Ref<GameplayArea>& a : AreasContainer::Instance()->Areas) {
      if (In(p, a)) return a->gameObject().name();
    }
    return "none";
  }
  // Drops the height, so that distances are taken along the ground only.
  static Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
  }
};

TEST_F(BotMovementTest, AWanderingBotHalvesTheWeightOfEachAreaItPicks) {
  engine::Ref<AIInputController> bot = Wanderer({-9, 0, -9});
  Step(1);
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  ASSERT_TRUE(legs && legs->Agent());
  ASSERT_EQ(legs->Areas().size(), 9u);
  EXPECT_EQ(legs->Areas().front()->gameObject().name(), "Area_0_0") << "nearest first";
  // Standing on its start point, the bot picked its first area in its first frame.
  std::vector<double> weights = legs->AreaWeights();
  // Sorted because the picked area is random: nine weights of 10 with one halved always read 5
  // followed by eight tens.
  std::sort(weights.begin(), weights.end());
  EXPECT_EQ(weights, (std::vector<double>{5, 10, 10, 10, 10, 10, 10, 10, 10}));
  for (int pick = 1; pick <= 20; ++pick) {
    // A copy from before the pick, to find the one weight that changes.
    const std::vector<double> before = legs->AreaWeights();
    legs->RefreshNavMeshDestination();
    int halved = -1;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (legs->AreaWeights()[i] != before[i]) {
        // A second changed weight would mean that one pick had touched two areas.
        ASSERT_EQ(halved, -1);
        EXPECT_EQ(legs->AreaWeights()[i], before[i] * 0.5);
        halved = static_cast<int>(i);
      }
    }
    ASSERT_GE(halved, 0);
    // The area that lost weight must also be the one that holds the new destination.
    EXPECT_TRUE(In(legs->TargetPoint(), legs->Areas()[static_cast<std::size_t>(halved)]));
    // A wandering bot may stop 1 unit short; one that follows a target keeps 2, as the next test
    // shows.
    EXPECT_FLOAT_EQ(legs->Agent()->stoppingDistance, 1.0f);
  }
}

TEST_F(BotMovementTest, ATargetInTheSameAreaIsChasedFromAfarAndCircledUpClose) {
  // The two start about 9.9 units apart, far enough for the bot to head straight for the enemy.
  engine::Ref<AIInputController> bot = Wanderer({-13, 0, -13});
  engine::Ref<PlayerController> enemy = Enemy("E", {-6, 0, -6});
  Step(3);  // both in the south-west area
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  legs->OnTargetChanged(enemy);
  EXPECT_NEAR(Vector3::Distance(Flat(legs->TargetPoint()), Vector3(-6, 0, -6)), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(legs->Agent()->stoppingDistance, 2.0f);
  // Now about 4.2 units from where the bot started, close enough for circling.
  Move(enemy, {-10, 0, -10});
  Step(3);
  // Repeated because the circling point is random: each one must stay in the area and off the
  // enemy's own position.
  for (int i = 0; i < 10; ++i) {
    legs->OnTargetChanged(enemy);
    EXPECT_EQ(AreaOf(legs->TargetPoint()), "Area_0_0");
    EXPECT_GT(Vector3::Distance(Flat(legs->TargetPoint()), Vector3(-10, 0, -10)), 0.05f);
    EXPECT_FLOAT_EQ(legs->Agent()->stoppingDistance, 2.0f);
  }
  // In another area: a point of the target's area.
  Move(enemy, {0, 0, 0});
  // The enemy's new area is known only after physics steps have noticed the move.
  Step(3);
  legs->OnTargetChanged(enemy);
  EXPECT_EQ(AreaOf(legs->TargetPoint()), "Area_1_1");
}

TEST_F(BotMovementTest, ATargetThatEnteredNoAreaYetLeavesTheDestination) {
  engine::Ref<AIInputController> bot = Wanderer({-9, 0, -9});
  Step(3);
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  // A known destination, so that any change made by the target would show.
  legs->SetDestination({-8, 0, -6});
  const Vector3 before = legs->TargetPoint();
  engine::Ref<PlayerController> fresh = Enemy("Fresh", {9, 0, 9});  // no physics step yet: no area
  // The target's area is still unknown, so there is nothing to choose a point from and the old
  // destination has to stay.
  legs->OnTargetChanged(fresh);
  EXPECT_EQ(legs->TargetPoint(), before);
}

TEST_F(BotMovementTest, TheMoveInputStopsWithinTheStoppingDistanceAndANearDestinationIsReplaced) {
  engine::Ref<AIInputController> bot = Wanderer({-9, 0, -9});
  Step(3);
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  // Within 3 units: a new destination in the frame.
  legs->SetDestination({-9, 0, -8.5f});
  // The destination lies 0.5 units away, well within the 3 that count as arrived, so this single
  // step must replace it.
  Step(1);
  EXPECT_GT(Vector3::Distance(Flat(legs->TargetPoint()), Vector3(-9, 0, -8.5f)), 0.01f);
  // What the feeder gets.
  legs->SetDestination({9, 0, 9});
  // The destination is about 25 units away, so a distance of 1000 counts as reached and the input
  // must be zero.
  legs->Agent()->stoppingDistance = 1000.0f;
  Step(1);
  EXPECT_EQ(legs->MoveInput, Vector3::zero());
  // With no stopping distance the same destination calls for a full move: length 1 and level with
  // the ground.
  legs->Agent()->stoppingDistance = 0.0f;
  Step(1);
  EXPECT_NEAR(legs->MoveInput.magnitude(), 1.0f, 1e-4f);
  EXPECT_EQ(legs->MoveInput.y, 0.0f);
}

TEST_F(BotMovementTest, DashesAreAskedForOnlyInARoundTowardAFarCornerAndNeverAtFullDashUsage) {
  DebugManager::SetDebug(AIInputController::kFreezeShooting, true);  // the test asks for the dashes itself
  struct Case {
    float dashUsage;
    bool round;
    Vector3 destination;
    bool dashes;
  };
  // Only the second case may dash. The others each break one condition: no running round, a dash
  // usage of 100, or a destination just 4 units away.
  for (const Case& c : {Case{0.0f, false, {9, 0, 9}, false}, Case{0.0f, true, {9, 0, 9}, true},
                        Case{100.0f, true, {9, 0, 9}, false}, Case{0.0f, true, {-9, 0, -5}, false}}) {
    SCOPED_TRACE(std::to_string(c.dashUsage) + (c.round ? " round " : " before ") + std::to_string(c.destination.x));
    engine::Ref<AIInputController> bot = Wanderer({-9, 0, -9});
    bot->Profile.dash_usage = c.dashUsage;
    hub->SetState(c.round ? MatchState::RoundRunning : MatchState::PreRoundStart);
    Step(1);
    std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
    int dashes = 0;
    for (int i = 0; i < 300; ++i) {  // 6 s
      // Held still, so that the corner stays where it is.
      legs->SetDestination(c.destination);
      // Put back on each step, or the bot would walk towards the corner and the distance would
      // shrink during the 6 seconds.
      Move(bot->Player, {-9, 0, -9});
      Step(1);
      if (legs->GetDashInput()) ++dashes;
    }
    // Dashes depend on chance, so the test asks only whether there were any.
    EXPECT_EQ(dashes > 0, c.dashes) << dashes;
    // The step after this lets the bot go before the next case spawns one on the same spot.
    engine::Destroy(bot->gameObject());
    Step(1);
  }
  // Switched off again, as the toggle is set outside the bot and would outlive it.
  DebugManager::SetDebug(AIInputController::kFreezeShooting, false);
}

TEST_F(BotMovementTest, AfterItsComebackTheBotWaitsASecondBeforeItPicksANewDestination) {
  engine::Ref<AIInputController> bot = Wanderer({-9, 0, -9});
  Step(3);
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  // 14 units away, so the bot cannot come close enough in this time to replace the destination on
  // arrival.
  legs->SetDestination({5, 0, -9});
  const Vector3 before = legs->TargetPoint();
  // The event is raised by hand; the bot neither dies nor moves, and only its wait is tested.
  MatchManager::OnPlayerRespawned->Invoke(bot->Player->PlayerSharedData());
  // 0.9 seconds is still within the wait, and 0.2 more brings it to 1.1, past the full second.
  Seconds(0.9f);
  EXPECT_EQ(legs->TargetPoint(), before);
  Seconds(0.2f);
  EXPECT_NE(legs->TargetPoint(), before);
}

TEST_F(BotMovementTest, ABotWhoseDestinationIsBehindTheInnerWallWalksRoundIt) {
  const float wallX = content::arena::kInnerWallX;
  engine::Ref<AIInputController> bot = Wanderer({wallX - 4.0f, 0, 0});
  StartRound();
  std::shared_ptr<AIMovementProcessor> legs = Movement(bot);
  // Straight behind the wall as seen from the bot, 5.75 units from its start.
  const Vector3 behind(wallX + 1.75f, 0, 0);
  legs->SetDestination(behind);
  float nearest = 1e9f;
  float farthestAlongWall = 0.0f;
  // Ends at 3 units because the bot then picks another destination; 500 steps is the limit if it
  // never gets there.
  for (int i = 0; i < 500 && nearest > 3.0f; ++i) {
    Step(1);
    const Vector3 p = bot->Player->transform().position();
    nearest = std::min(nearest, Vector3::Distance(Flat(p), behind));
    farthestAlongWall = std::max(farthestAlongWall, std::abs(p.z));
  }
  EXPECT_LE(nearest, 3.0f) << "the bot reached its destination";
  // A straight walk comes within 3 units while still in front of the wall, 1.25 short of it. So
  // the distance alone does not prove the detour; the bot must also have gone sideways past half
  // the wall's length.
  EXPECT_GT(farthestAlongWall, content::arena::kInnerWallLength * 0.5f) << "round the wall's end";
}

}  // namespace
}  // namespace modes_test
