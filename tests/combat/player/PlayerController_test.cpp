/*
 * Checks how a player controller follows the match states and how it handles dashing, look input,
 * speed and item use. Tests build a character, drive it through the match hub, the feeder or
 * direct calls, and read back its state index, the logged state changes or what the test weapon
 * and inventory recorded. The state indexes that appear are 0 for inactive, 1 for idle, 3 for
 * dashing and 5 for dead. Cooldown and speed depend on the engine clock, so those tests control
 * exactly how far it advances.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "combat/player/PlayerController.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/combat/player/PlayerTestKit.h"

namespace player_test {
namespace {

using Changes = std::vector<std::pair<int, int>>;
using engine::Vector3;

class PlayerControllerTest : public PlayerFixture {};

TEST_F(PlayerControllerTest, IsParkedOutsideTheFoughtMatchStatesAndIdleInsideThem) {
  std::vector<engine::Ref<PlayerController>> spawned;
  // The spawn event is raised while MakeCharacter runs, so the subscription has to come first.
  PlayerController::OnPlayerSpawned->Subscribe([&](engine::Ref<PlayerController> p) { spawned.push_back(p); });
  Character c = MakeCharacter("Player", [](Character& c) { c.motor->Grounding.IsStableOnGround = false; });
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], c.player);
  EXPECT_EQ(c.motor->CharacterController(), engine::Ref<engine::ICharacterController>(c.player.TryGet()));
  // The log starts after MakeCharacter, which already made the transition out of no state; its
  // first pair is therefore the one from the first frame.
  StateLog log(*c.player);
  std::vector<std::pair<int, int>> indexes;
  c.player->OnPlayerStateIndexChanged().Subscribe([&](int a, int b) { indexes.emplace_back(a, b); });

  // Created during PreRoundStart: stays inactive, no velocity even in the air.
  Step(10);
  EXPECT_EQ(c.StateIndex(), 0);
  EXPECT_EQ(c.motor->Velocity(), Vector3::zero());

  hub->SetState(MatchState::RoundStarted);
  EXPECT_EQ(c.StateIndex(), 1);
  hub->SetState(MatchState::RoundRunning);  // re-entered: idle to idle
  // A draw still counts as part of the fought round: the character re-enters idle, logged as {1,
  // 1}, and is parked only when the round ends.
  hub->SetState(MatchState::RoundDraw);
  EXPECT_EQ(c.StateIndex(), 1);
  hub->SetState(MatchState::RoundEnded);
  EXPECT_EQ(c.StateIndex(), 0);
  // The start's own lock ran in the first frame, inactive to inactive.
  EXPECT_EQ(log.changes, (Changes{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}}));
  // The index event must report the same pairs in the same order as the state event, re-entries
  // included.
  EXPECT_EQ(indexes, log.changes);
}

TEST_F(PlayerControllerTest, ADeadCharacterStaysDeadThroughTheRound) {
  Character c = MakeCharacter();
  Step(1);
  // State and shared health are both set before the log starts, so the log holds only what the
  // match change causes.
  c.player->TransitionToState(c.States().Dead());
  c.player->PlayerSharedData()->HealthState = HealthState::Dead;
  StateLog log(*c.player);
  hub->SetState(MatchState::RoundRunning);
  EXPECT_EQ(c.StateIndex(), 5);
  // Entering the round re-enters the dead state, 5 to 5. Going to idle here, as a living character
  // does, would bring the dead one back to its feet.
  EXPECT_EQ(log.changes, (Changes{{5, 5}}));
  // Outside the round even the dead are parked.
  hub->SetState(MatchState::RoundEnded);
  EXPECT_EQ(c.StateIndex(), 0);
}

TEST_F(PlayerControllerTest, TheFirstTransitionComesFromNoStateAndTheProfileIsMadeOnce) {
  std::vector<std::pair<PlayerStatePtr, PlayerStatePtr>> seen;
  // The first transition happens inside MakeCharacter, so only a subscription made in its setup
  // callback can see it. Subscribers must cope with a null previous state.
  Character c = MakeCharacter("Player", [&](Character& c) {
    c.player->OnPlayerStateChanged.Subscribe([&](PlayerStatePtr a, PlayerStatePtr b) { seen.emplace_back(a, b); });
  });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].first, nullptr);
  EXPECT_EQ(seen[0].second, c.States().InActive());

  std::shared_ptr<PlayerTeamProfile> profile = c.player->PlayerSharedData();
  ASSERT_NE(profile, nullptr);
  // A second call returns the same object. A fresh profile per call would lose whatever was
  // written through an earlier one, such as health or the controllable flag.
  EXPECT_EQ(c.player->PlayerSharedData(), profile);
  EXPECT_EQ(profile->GetPlayer(), c.team);
  EXPECT_GE(profile->ViewID, 0);
}

TEST_F(PlayerControllerTest, DashIsDroppedDuringItsCooldownAndWorksAfterIt) {
  Character c = MakeCharacter();
  hub->SetState(MatchState::RoundRunning);
  RunUntil(5.0f);  // the clock starts at the last dash time 0, so the first dash waits out one cooldown
  ASSERT_TRUE(c.player->CanDash());

  c.player->Dash(Vector3::forward());
  EXPECT_EQ(c.StateIndex(), 3);
  const float dashTime = engine::Time::time();
  // The cooldown is 4 s and the normalized value is the share still to wait: 4 / 4 right after the
  // dash, and about 3 / 4 one second later.
  EXPECT_FLOAT_EQ(c.player->GetDashCooldownNormalized(), 1.0f);

  RunUntil(dashTime + 1.0f - 0.001f);
  EXPECT_EQ(c.StateIndex(), 1);  // the dash itself ended after 0.8 s
  StateLog log(*c.player);
  // A refused dash must leave no trace: no state change, no restarted cooldown, and the direction
  // of the dash before still in place.
  c.player->Dash(Vector3::right());
  EXPECT_TRUE(log.changes.empty());
  EXPECT_NEAR(c.player->GetDashCooldownNormalized(), 0.75f, 1e-3f);
  EXPECT_EQ(c.player->DashVector(), Vector3::forward());

  RunUntil(dashTime + 4.0f);
  EXPECT_TRUE(c.player->CanDash());
  c.player->Dash(Vector3::right());
  EXPECT_EQ(c.StateIndex(), 3);
  EXPECT_EQ(c.player->DashVector(), Vector3::right());
  // The accepted dash starts a full cooldown again, close to 4 s.
  EXPECT_GT(c.player->GetDashCooldown(), 3.99f);
}

TEST_F(PlayerControllerTest, LookVectorsGoThroughAimAssistAndFallBackToTheRawVector) {
  struct Case {
    bool withAssist;
    bool fails;
    Vector3 expected;
  };
  const Vector3 raw(1.0f, 0.0f, 0.0f);
  // The three rows are no assist, a working one that bends the aim, and a failing one. Only the
  // second may change the vector.
  for (const Case& test : {Case{false, false, raw}, Case{true, false, Vector3(1.0f, 0.0f, 0.5f)},
                           Case{true, true, raw}}) {
    SCOPED_TRACE(testing::Message() << "assist " << test.withAssist << " fails " << test.fails);
    // The assist component is added in the setup callback because it has to exist before the first
    // step, when the controller looks for it.
    Character c = MakeCharacter("Player", [&](Character& c) {
      if (!test.withAssist) return;
      c.object->AddComponent<TestAimAssist>()->fail = test.fails;
    });
    Step(1);  // the assist is looked up at start
    std::vector<Vector3> raised;
    c.player->OnLookDirection.Subscribe([&](Vector3 v) { raised.push_back(v); });
    engine::testing::LogCapture logs;
    c.feeder->FEED_LookVector(raw);
    EXPECT_EQ(c.player->LookInputVector(), test.expected);
    // Listeners hear of the look vector once, already assisted. A raw vector raised before the
    // assisted one would make this count 2.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], test.expected);
    // A failing assist is an expected case: the raw vector is used and no error is logged.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
    engine::DestroyImmediate(c.object);
  }
}

TEST_F(PlayerControllerTest, SpeedEasesTowardTheAimingSpeedByATenthPerFrameAtSixtyFrames) {
  playerSettings->MoveSpeedIncreaseSpeed = 60.0f;  // one frame reaches the free speed
  Character c = MakeCharacter();
  EXPECT_EQ(c.player->GetSpeed(), 0.0f);
  engine::Ref<TestWeapon> weapon = GiveWeapon(c);
  ctx.Frame(1.0f / 60.0f);
  ASSERT_FLOAT_EQ(c.player->GetSpeed(), 10.0f);

  // The three aiming states share one target speed, and each carries on from the speed the one
  // before left. From 10 toward 1 the first frames give 9.1, 8.29 and 7.561; after all nine the
  // speed is about 4.49.
  for (PlayerWeaponState aiming :
       {PlayerWeaponState::Aiming, PlayerWeaponState::QueuedShot, PlayerWeaponState::Shooting}) {
    weapon->state = aiming;
    float expected = c.player->GetSpeed();
    for (int i = 0; i < 3; ++i) {
      ctx.Frame(1.0f / 60.0f);
      expected += (1.0f - expected) * 0.1f;
      EXPECT_NEAR(c.player->GetSpeed(), expected, 1e-4f);
    }
  }
  weapon->state = PlayerWeaponState::Reloading;
  // Reloading does not count as aiming, so the speed goes back up in a single frame. The value
  // from before shows that it really had dropped.
  const float before = c.player->GetSpeed();
  ctx.Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(c.player->GetSpeed(), 10.0f);
  EXPECT_LT(before, 10.0f);
}

TEST_F(PlayerControllerTest, WithoutAnActiveItemTheSpeedStaysAndTheFireControlsDoNothing) {
  Character c = MakeCharacter();
  // First there is no inventory at all, then from the assignment below an inventory without items.
  // The calls must get through both.
  c.player->PerformAim();
  c.player->PerformFire();
  c.player->PerformUtilityAim();
  c.player->PerformUtilityFire();
  c.player->PerformWeaponSwitch();
  engine::Ref<TestInventory> inventory = c.object->AddComponent<TestInventory>();
  c.player->PlayerInventory = engine::Ref<IPlayerInventory>(inventory);
  Step(3);
  c.player->PerformAim();
  c.player->PerformFire();
  c.player->PerformUtilityFire();
  EXPECT_EQ(c.player->GetSpeed(), 0.0f);
}

TEST_F(PlayerControllerTest, ReleasingFireQueuesExactlyOneWeaponState) {
  struct Case {
    const char* name;
    PlayerWeaponState state;
    bool equipped, passed, canFire, canQueue;
    std::vector<PlayerWeaponState> queued;
  };
  using S = PlayerWeaponState;
  // The rows fix the order of the checks. Not equipped or blocked gives InActive even when the
  // weapon could fire and queue; being able to fire comes before queueing; Idle is what remains.
  // While reloading, a weapon that cannot queue gets no state at all.
  const std::vector<Case> cases = {
      {"reloading, cannot queue", S::Reloading, true, true, false, false, {}},
      {"reloading, can queue", S::Reloading, true, true, false, true, {S::QueuedShot}},
      {"not equipped", S::Aiming, false, true, true, true, {S::InActive}},
      {"blocked by the character", S::Aiming, true, false, true, true, {S::InActive}},
      {"ready", S::Aiming, true, true, true, true, {S::Shooting}},
      {"can queue", S::Aiming, true, true, false, true, {S::QueuedShot}},
      {"neither", S::Aiming, true, true, false, false, {S::Idle}},
  };
  Character c = MakeCharacter();
  engine::Ref<TestWeapon> weapon = GiveWeapon(c);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    weapon->state = test.state;
    weapon->IsEquipped = test.equipped;
    weapon->passedBlockedStates = test.passed;
    weapon->canFireNow = test.canFire;
    weapon->canQueueFire = test.canQueue;
    // One weapon runs through all rows, so the states queued by the row before must go first.
    weapon->queued.clear();
    c.feeder->FEED_Aim();
    EXPECT_TRUE(weapon->UseDown);
    // UseUp is set by hand so that the fire call is seen to clear it along with UseDown.
    weapon->UseUp = true;
    c.feeder->FEED_Fire();
    EXPECT_FALSE(weapon->UseDown);
    EXPECT_FALSE(weapon->UseUp);
    EXPECT_EQ(weapon->queued, test.queued);
  }
}

TEST_F(PlayerControllerTest, TheUtilityAndItemsThatAreNoWeaponTakeTheFlagsOnly) {
  Character c = MakeCharacter();
  GiveWeapon(c);
  auto inventory = c.object->GetComponent<TestInventory>();
  engine::Ref<TestItem> item = engine::GameObject::Create("Skin")->AddComponent<TestItem>();
  // The plain item takes the weapon's place in slot 0, the active slot.
  inventory->slots[0] = item;
  engine::Ref<TestWeapon> grenade = engine::GameObject::Create("Grenade")->AddComponent<TestWeapon>();
  grenade->IsEquipped = true;
  grenade->canFireNow = true;
  inventory->utility = grenade;

  // An item that is no weapon has no state to queue, so UseUp stays true after the release; for a
  // weapon the same call leaves it false.
  c.feeder->FEED_Fire();
  EXPECT_FALSE(item->UseDown);
  EXPECT_TRUE(item->UseUp);

  c.feeder->FEED_UtilityAim();
  EXPECT_TRUE(grenade->UseDown);
  c.feeder->FEED_UtilityFire();
  EXPECT_FALSE(grenade->UseDown);
  // The grenade is itself a weapon, so its release also queues a state: equipped and able to fire,
  // it gets Shooting.
  EXPECT_EQ(grenade->queued, std::vector<PlayerWeaponState>{PlayerWeaponState::Shooting});
}

TEST_F(PlayerControllerTest, WeaponSwitchTogglesBetweenTheTwoSlots) {
  Character c = MakeCharacter();
  GiveWeapon(c);
  auto inventory = c.object->GetComponent<TestInventory>();
  c.feeder->FEED_WeaponSwitch();
  c.feeder->FEED_WeaponSwitch();
  // With -1 as the active index the switch goes to slot 0, so the three calls give 1, 0, 0.
  inventory->active = -1;
  c.feeder->FEED_WeaponSwitch();
  EXPECT_EQ(inventory->equipped, (std::vector<std::int32_t>{1, 0, 0}));
}

TEST_F(PlayerControllerTest, DestroyingTheCharacterRaisesDespawnedAndStopsFollowingTheMatch) {
  Character c = MakeCharacter();
  std::vector<engine::Ref<PlayerController>> despawned;
  PlayerController::OnPlayerDespawned->Subscribe([&](engine::Ref<PlayerController> p) { despawned.push_back(p); });
  engine::DestroyImmediate(c.object);
  // The event comes within DestroyImmediate itself; no frame runs in between.
  ASSERT_EQ(despawned.size(), 1u);
  engine::testing::LogCapture logs;
  // If the controller were still subscribed to the hub, this change would reach a destroyed
  // character; the test looks for that as a logged error.
  hub->SetState(MatchState::RoundRunning);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace player_test
