/*
 * Runs bots and enemies through a small arena in fixed time steps and checks what the bots see,
 * whom they lock on to and when they aim and fire. The sight list of a bot's player picks the
 * targets and reports locks and drops to its listeners; the aiming processor turns the locked
 * target into a look direction and trigger input. A bot needs about a second before its layers are
 * chosen, so the tests let 1.2 s pass before they rely on its sight. Listeners are registered by
 * address and live on the test's stack, so they are removed before the test ends.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/GameSharedSettings.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "modes/bots/AIAimingProcessor.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/PlayerNearbyTargetsList.h"
#include "tests/modes/BotArenaFixture.h"
#include "toolkit/debug/DebugManager.h"

namespace modes_test {
namespace {

using engine::Vector3;
using io::Quorbit::DebugManager::DebugManager;

// What a processor would hear from the sight list.
struct HeardTargets : IPlayersNearbyListener {
  std::vector<std::string> heard;
  void OnTargetChanged(engine::Ref<PlayerController> t) override { heard.push_back("lock " + t->gameObject().name()); }
  // The reference may be empty by the time a removal is reported, so the name is read only if the
  // character still exists.
  void OnTargetRemoved(engine::Ref<PlayerController> t) override {
    heard.push_back("drop " + (t ? t->gameObject().name() : std::string("gone")));
  }
};

using BotSightTest = BotArenaFixture;

TEST_F(BotSightTest, TheSightListHoldsEnemiesInRangeAndInViewNearestFirst) {
  engine::Ref<AIInputController> west = Bot("West", {-6, 0, 0});
  engine::Ref<AIInputController> east = Bot("East", {8.5f, 0, 0});
  Bot("Mate", {-6, 0, 4});  // the same side is never a target, even in plain view
  Enemy("North", {-6, 0, 8});
  // The sight ray is 12 long and meets a character's capsule short of its centre: 12.8 is out of sight.
  Enemy("Far", {6.8f, 0, 0});                                            // 12.8 from West, 1.7 from East
  Enemy("Hidden", {content::arena::kInnerWallX + 2.0f, 0, 1.5f});        // behind the inner wall from East
  Enemy("Near", {-6, 0, -5});
  Seconds(1.2f);  // past the choice of layers
  engine::Ref<PlayerNearbyTargetsList> westSight = PlayerNearbyTargetsList::Of(*west->Player);
  // Walls are in the mask along with the enemies' layer, so that a wall can stop the ray before it
  // reaches a character behind it.
  EXPECT_EQ(westSight->TargetDetectionLayers(), engine::LayerMask::GetMask("Wall", "Enemy"));
  // Near is 5 away and North 8, so Near comes first although it was created last. Mate is closer
  // than both at 4 and still missing.
  EXPECT_EQ(Names(*westSight->Targets), (std::vector<std::string>{"Near", "North"}));
  EXPECT_EQ((*westSight->Target)->gameObject().name(), "Near");
  EXPECT_EQ(Names(*PlayerNearbyTargetsList::Of(*east->Player)->Targets), (std::vector<std::string>{"Far"}));
  // A bot of the other side looks for the local side's layer.
  engine::Ref<AIInputController> foe = Bot("Foe", {0, 0, 10}, 2);
  Seconds(1.2f);
  EXPECT_EQ(PlayerNearbyTargetsList::Of(*foe->Player)->TargetDetectionLayers(),
            engine::LayerMask::GetMask("Wall", "Player"));
  EXPECT_FALSE(PlayerNearbyTargetsList::Of(*foe->Player)->Targets->empty());
}

TEST_F(BotSightTest, ANearerEnemyTakesTheLockOnlyASecondAfterTheLastLock) {
  engine::Ref<AIInputController> bot = Bot("Bot", {-6, 0, 0});
  Seconds(1.2f);
  HeardTargets ears;
  PlayerNearbyTargetsList::AddListener(*bot->Player, &ears);
  // Far appears after the listener is added, so its lock is heard.
  engine::Ref<PlayerController> far = Enemy("Far", {-6, 0, 8});
  Seconds(0.5f);
  ASSERT_EQ(ears.heard, (std::vector<std::string>{"lock Far"}));
  Enemy("Near", {-6, 0, -5});
  Seconds(0.3f);  // 0.8 s after the lock
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"lock Far"}));
  // By now 1.2 s have passed since Far appeared, so the second is over and Near, at 5 against 8,
  // takes the lock. The switch is reported as a new lock alone, with no drop of Far.
  Seconds(0.4f);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"lock Far", "lock Near"}));
  PlayerNearbyTargetsList::RemoveListener(*bot->Player, &ears);
}

TEST_F(BotSightTest, ADeadTargetIsDroppedAtOnceAndOneOutOfSightASecondAfterTheLock) {
  engine::Ref<AIInputController> bot = Bot("Bot", {-6, 0, 0});
  Seconds(1.2f);
  HeardTargets ears;
  PlayerNearbyTargetsList::AddListener(*bot->Player, &ears);
  engine::Ref<PlayerController> a = Enemy("A", {-6, 0, 6});
  Seconds(0.2f);
  ASSERT_EQ(ears.heard, (std::vector<std::string>{"lock A"}));
  Health(a)->RemoveHealth(DamageArgs(), 1.0e6f);
  ASSERT_EQ(a->PlayerSharedData()->HealthState, HealthState::Dead);
  // A single step is enough, since a death does not wait for the second that protects a lock.
  Step(1);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"lock A", "drop A"}));
  EXPECT_FALSE(*PlayerNearbyTargetsList::Of(*bot->Player)->Target);

  ears.heard.clear();
  engine::Ref<PlayerController> b = Enemy("B", {-6, 0, -6});
  Seconds(0.2f);
  ASSERT_EQ(ears.heard, (std::vector<std::string>{"lock B"}));
  // This is the moment B was created, the earliest its lock can have begun. Counting from there
  // keeps the 0.95 s check below inside the protected second.
  const float lockedAt = engine::Time::time() - 0.2f;
  Move(b, {-6, 0, -13.5f});  // beyond the sight's range
  while (engine::Time::time() < lockedAt + 0.95f) Step(1);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"lock B"}));
  Seconds(0.2f);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"lock B", "drop B"}));
  PlayerNearbyTargetsList::RemoveListener(*bot->Player, &ears);
}

TEST_F(BotSightTest, TheLookTurnsTowardTheTargetWithAJitterSetByTheAccuracy) {
  struct Case {
    float accuracy;
    float maxDegrees;
  };
  // The widest jitter is 30 degrees at accuracy 0 and shrinks evenly to none at 100, so 50 leaves
  // 15.
  for (const Case& c : {Case{100.0f, 0.0f}, Case{50.0f, 15.0f}, Case{0.0f, 30.0f}}) {
    SCOPED_TRACE(c.accuracy);
    engine::Ref<AIInputController> bot = Bot("Bot", {-6, 0, 0});
    engine::Ref<PlayerController> enemy = Enemy("E", {-2, 0, 6});
    bot->Profile.aim_accuracy = c.accuracy;
    bot->Profile.aim_lerp = 1000.0f;  // a full turn each frame: the look is the jittered direction
    Seconds(1.2f);
    std::shared_ptr<AIAimingProcessor> aiming = Aiming(bot);
    ASSERT_TRUE(aiming->Target());
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
      Step(1);
      const Vector3 toEnemy = enemy->transform().position() - bot->Player->transform().position();
      widest = std::max(widest, Vector3::Angle(aiming->LookInput, toEnemy));
    }
    EXPECT_LE(widest, c.maxDegrees + 0.5f);
    // Over 100 frames the jitter must also come near its limit: at accuracy 50 the widest angle
    // has to lie between 12 and 15.5 degrees. An upper bound alone would pass with no jitter at
    // all.
    EXPECT_GE(widest, c.maxDegrees * 0.8f);
    // The next case puts its pair on the same spots, so this one is removed first and a step is
    // run.
    engine::Destroy(bot->gameObject());
    engine::Destroy(enemy->gameObject());
    Step(1);
  }
}

TEST_F(BotSightTest, WithinTenUnitsTheTriggerIsHeldThenReleasedAfterTheHesitations) {
  engine::Ref<AIInputController> bot = Bot("Bot", {-6, 0, 0});
  bot->Profile.shoot_hesitate_min = 0.3f;
  bot->Profile.shoot_hesitate_max = 0.9f;
  engine::Ref<PlayerController> enemy = Enemy("E", {-6, 0, 11});  // in sight, out of fire range
  // The test asks the processor itself; the feeder stays off the trigger.
  DebugManager::SetDebug(AIInputController::kFreezeShooting, true);
  Seconds(1.2f);
  std::shared_ptr<AIAimingProcessor> aiming = Aiming(bot);
  ASSERT_TRUE(aiming->Target());
  // These 60 steps last 1.2 s, longer than both hesitations together, so the silence comes from
  // the distance of 11 and not from a delay.
  for (int i = 0; i < 60; ++i) {
    Step(1);
    ASSERT_FALSE(aiming->GetAimInput());
    ASSERT_FALSE(aiming->GetFireInput());
  }
  Move(enemy, {-6, 0, 9});
  const float start = engine::Time::time();
  float held = -1.0f;
  float released = -1.0f;
  int shots = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s
    Step(1);
    const bool aim = aiming->GetAimInput();
    // Reading the fire input uses the shot up, so it is read once into a variable; the second call
    // further down must give false.
    const bool fire = aiming->GetFireInput();
    if (aim && held < 0.0f) held = engine::Time::time();
    if (fire) {
      if (released < 0.0f) released = engine::Time::time();
      ++shots;
      EXPECT_FALSE(aim);
      EXPECT_FALSE(aiming->GetFireInput()) << "each shot is given once";
    }
  }
  ASSERT_GE(held, 0.0f);
  ASSERT_GE(released, 0.0f);
  // Times are only seen at whole steps, so each bound gets a step and a half of slack, 0.03 s.
  const float frame = kStep * 1.5f;
  EXPECT_GE(held - start, 0.1f - frame);
  EXPECT_LE(held - start, 0.2f + frame);
  EXPECT_GE(released - held, 0.1f - frame);
  EXPECT_LE(released - held, 0.3f + frame);
  // The cycle repeats while the target stays within range: at least a shot every half second.
  EXPECT_GE(shots, 6);
  // The switch is set through the class and not on this bot, so it is put back for whatever runs
  // next.
  DebugManager::SetDebug(AIInputController::kFreezeShooting, false);
}

}  // namespace
}  // namespace modes_test
