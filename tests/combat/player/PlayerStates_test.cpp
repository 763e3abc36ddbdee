/*
 * Drives a character through its states by feeding stick and button input, stepping the clock and
 * reading back the state index, the motor's velocity and the facing. Input has to be fed before
 * the step that is meant to read it. The indexes in the checks are 1 for idle, 2 for moving, 3 for
 * a dash and 4 for a knockback. The dash cooldown follows the game clock, so a test that needs a
 * dash first runs past it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/combat/player/PlayerTestKit.h"

namespace player_test {
namespace {

using Changes = std::vector<std::pair<int, int>>;
using engine::Quaternion;
using engine::Vector3;

class PlayerStatesTest : public PlayerFixture {
 protected:
  // A character in the round, with the free speed reached at once.
  Character Fighter(const std::string& name = "Player") {
    playerSettings->MoveSpeedIncreaseSpeed = 1000.0f;
    Character c = MakeCharacter(name);
    GiveWeapon(c);
    hub->SetState(MatchState::RoundRunning);
    // The weapon and the round state are in place before this step. It also applies one step of
    // gravity and orientation, which a test that needs an exact starting pose has to undo.
    Step(1);
    return c;
  }

  static Vector3 Planar(const Vector3& v) { return {v.x, 0.0f, v.z}; }
};

TEST_F(PlayerStatesTest, TheFactoryKeepsOneStatePerIndexAndKnowsNoOthers) {
  Character c = MakeCharacter();
  PlayerStatesFactory& states = c.States();
  for (int index = 0; index < PlayerStatesFactory::StateCount; ++index) {
    SCOPED_TRACE(index);
    PlayerStatePtr state = states.GetStateFromIndex(index);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(states.GetStateFromIndex(index), state);
    c.player->TransitionToState(state);
    EXPECT_EQ(states.GetCurrentStateIndex(), index);
  }
  // 6 is the first index past the table, so a state added at the end needs this number raised.
  EXPECT_EQ(states.GetStateFromIndex(6), nullptr);
  EXPECT_EQ(states.GetStateFromIndex(-1), nullptr);

  engine::Ref<engine::GameObject> dormant = engine::GameObject::Create("Dormant");
  dormant->SetActive(false);
  // No state has been entered through this factory, and that reads as -1 because 0 is a valid
  // index.
  PlayerStatesFactory unused(dormant->AddComponent<PlayerController>());
  EXPECT_EQ(unused.GetCurrentStateIndex(), -1);
}

TEST_F(PlayerStatesTest, IdleWithMoveInputAndADashRequestMovesAndDashesInOneStep) {
  Character c = Fighter();
  RunUntil(4.5f);
  StateLog log(*c.player);
  c.feeder->FEED_MoveVector(Vector3::forward());
  c.feeder->FEED_Dash();
  Step(1);
  EXPECT_EQ(log.changes, (Changes{{1, 2}, {2, 3}}));
  EXPECT_FALSE(c.player->DashDown());
  EXPECT_EQ(c.player->DashVector(), Vector3::forward());
}

TEST_F(PlayerStatesTest, ADashDuringItsCooldownIsConsumedAndDropped) {
  Character c = Fighter();
  c.feeder->FEED_Dash();  // the clock is still inside the first cooldown
  Step(1);
  EXPECT_EQ(c.StateIndex(), 1);
  // The request is cleared even though no dash came of it. Left set, it would start a dash by
  // itself once the cooldown ended.
  EXPECT_FALSE(c.player->DashDown());
  // Without move input a dash goes forward.
  RunUntil(4.5f);
  c.feeder->FEED_Dash();
  Step(1);
  EXPECT_EQ(c.StateIndex(), 3);
  EXPECT_EQ(c.player->DashVector(), c.object->transform().forward());
}

TEST_F(PlayerStatesTest, ReleasingTheStickKeepsMovingUntilTheVelocityIsExactlyZero) {
  Character c = Fighter();
  c.feeder->FEED_MoveVector(Vector3::forward());
  Step(30);
  ASSERT_EQ(c.StateIndex(), 2);
  EXPECT_NEAR(c.motor->Velocity().z, 10.0f, 0.1f);

  c.feeder->FEED_MoveVector(Vector3::zero());
  int steps = 0;
  // The cap of 1000 ends the loop if the velocity never reaches zero, and the state check after it
  // then fails.
  while (c.StateIndex() == 2 && steps < 1000) {
    EXPECT_GT(c.motor->Velocity().sqrMagnitude(), 0.0f);
    Step(1);
    ++steps;
  }
  EXPECT_EQ(c.StateIndex(), 1);
  EXPECT_EQ(c.motor->Velocity().sqrMagnitude(), 0.0f);
  EXPECT_GT(steps, 10);
}

TEST_F(PlayerStatesTest, WithoutASpeedTheGroundRuleStaysFinite) {
  Character c = MakeCharacter();  // no item, so the speed stays 0
  hub->SetState(MatchState::RoundRunning);
  engine::testing::LogCapture logs;
  c.feeder->FEED_MoveVector(Vector3::forward());
  // This push is the only source of speed, as the character's own speed is 0. A rule that divides
  // by that speed would give NaN or infinity here.
  c.player->AddVelocity(Vector3(5.0f, 0.0f, 0.0f));
  Step(2);
  const Vector3 pushed = c.motor->Velocity();
  EXPECT_GT(pushed.x, 0.0f);
  Step(20);
  const Vector3 later = c.motor->Velocity();
  EXPECT_TRUE(std::isfinite(later.x) && std::isfinite(later.y) && std::isfinite(later.z));
  EXPECT_LT(later.x, pushed.x);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
  // The push goes into the velocity once and is then cleared, otherwise it would be added again at
  // each step and never fade.
  EXPECT_EQ(c.player->InternalVelocityAdd(), Vector3::zero());
}

TEST_F(PlayerStatesTest, ADashIsPureForEightyPercentThenBlendsAndHalfAStickIsHalfAsFast) {
  // A flat curve holds the dash at 20, so a later drop can come only from the blend with the
  // moving speed.
  playerSettings->DashCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 20.0f), engine::Keyframe(1.0f, 20.0f)});
  playerSettings->Gravity = Vector3::zero();  // the fake motor never stops a fall on the ground
  Character full = Fighter("Full");
  Character half = Fighter("Half");
  RunUntil(4.5f);
  full.feeder->FEED_MoveVector(Vector3::forward());
  half.feeder->FEED_MoveVector(Vector3::forward() * 0.5f);
  full.feeder->FEED_Dash();
  half.feeder->FEED_Dash();
  Step(1);
  ASSERT_EQ(full.StateIndex(), 3);
  ASSERT_EQ(half.StateIndex(), 3);

  // Drag divides the velocity once per step. The dash sets its velocity afresh each step, so the
  // factor doesn't build up and the same product is expected 31 times.
  const float drag = 1.0f / (1.0f + playerSettings->Drag * kStep);
  const float startFull = full.object->transform().position().z;
  const float startHalf = half.object->transform().position().z;
  // The blend curve is 0 up to 80% of the 0.8 s dash: 32 steps of dash velocity only.
  for (int step = 1; step <= 31; ++step) {
    Step(1);
    SCOPED_TRACE(step);
    EXPECT_EQ(Planar(full.motor->Velocity()), Vector3(0.0f, 0.0f, 20.0f * drag));
    EXPECT_EQ(Planar(half.motor->Velocity()), Vector3(0.0f, 0.0f, 10.0f * drag));
  }
  EXPECT_NEAR(half.object->transform().position().z - startHalf,
              0.5f * (full.object->transform().position().z - startFull), 1e-3f);

  // 31 + 5 = 36 steps of 0.02 s make 0.72 s, between the start of the blend at 0.64 s and the end
  // of the dash at 0.8 s.
  Step(5);  // blending toward the moving speed of 10
  const float blended = full.motor->Velocity().z;
  EXPECT_LT(blended, 20.0f * drag - 0.01f);
  EXPECT_GT(blended, 10.0f);
  // Now 42 steps or 0.84 s, past the end of the dash, and the held stick leads to moving rather
  // than idle.
  Step(6);
  EXPECT_EQ(full.StateIndex(), 2);
  EXPECT_EQ(half.StateIndex(), 2);
}

TEST_F(PlayerStatesTest, AKnockbackWithoutMoveInputPushesByTheCurveThenEnds) {
  Character c = Fighter();
  StateLog log(*c.player);
  // A 3-4-5 triangle: the starting speed is 5, and x / z stays 0.75 while the curve lowers both
  // alike.
  c.player->Knockback(Vector3(3.0f, 0.0f, 4.0f));
  Step(1);
  EXPECT_EQ(Planar(c.motor->Velocity()), Vector3(3.0f, 0.0f, 4.0f));  // the curve starts at 1
  float last = 5.0f;
  for (int step = 0; step < 10; ++step) {
    Step(1);
    const Vector3 v = Planar(c.motor->Velocity());
    EXPECT_NEAR(v.x / v.z, 0.75f, 1e-5f);
    EXPECT_LT(v.magnitude(), last);
    last = v.magnitude();
  }
  Step(3);
  EXPECT_EQ(log.changes, (Changes{{1, 4}, {4, 1}}));
}

TEST_F(PlayerStatesTest, FacingSnapsToNewLookInputAndIgnoresTinyChanges) {
  Character c = Fighter();
  c.feeder->FEED_LookVector(Vector3::right());
  Step(1);
  EXPECT_EQ(c.object->transform().forward(), Vector3::right());
  const float looked = c.player->LastInputLookTime();
  EXPECT_GT(looked, 0.0f);

  // Lets the clock move on, so that an unchanged look time proves the tiny change was ignored and
  // not that no time had passed.
  Step(3);
  c.feeder->FEED_LookVector(Vector3(1.0f, 0.0f, 1e-6f));
  Step(1);
  EXPECT_EQ(c.player->LastInputLookTime(), looked);
  c.feeder->FEED_LookVector(Vector3::zero());  // no input keeps the last facing
  Step(1);
  EXPECT_EQ(c.object->transform().forward(), Vector3::right());
  EXPECT_EQ(c.player->LastInputLookTime(), looked);
  c.feeder->FEED_LookVector(Vector3::back() * 0.3f);
  Step(1);
  EXPECT_GT(c.player->LastInputLookTime(), looked);
  EXPECT_EQ(c.object->transform().forward(), Vector3::back());
}

TEST_F(PlayerStatesTest, ALockedShotDirectionWinsOverLookAndSkipsTheBonusOrientation) {
  playerSettings->BonusOrientationMethod = BonusOrientationMethod::TowardsGravity;
  playerSettings->Gravity = Vector3(-10.0f, -30.0f, 0.0f);
  Character c = Fighter();  // one step already tilted it; start upright again
  c.motor->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
  c.feeder->FEED_LookVector(Vector3::right());
  c.player->LockedQueueShotDirection(Vector3::back());
  Step(1);
  EXPECT_EQ(c.object->transform().forward(), Vector3::back());
  EXPECT_EQ(c.motor->CharacterUp(), Vector3::up());

  c.player->LockedQueueShotDirection(Vector3::zero());
  Step(1);
  const Vector3 up = c.motor->CharacterUp();
  EXPECT_GT(up.x, 0.01f);  // leaning away from the gravity's sideways pull
  // Leaning toward +x while facing +x tips the forward vector down, so the dot product is the
  // cosine of the lean. The tolerance of 0.01 allows about 8 degrees.
  EXPECT_NEAR(Vector3::Dot(c.object->transform().forward(), Vector3::right()), 1.0f, 1e-2f);
}

TEST_F(PlayerStatesTest, OnASlopeTheCharacterLeansAboutItsLowerHemisphere) {
  playerSettings->BonusOrientationMethod = BonusOrientationMethod::TowardsGroundSlopeAndGravity;
  playerSettings->Gravity = Vector3::zero();
  Character c = MakeCharacter();
  hub->SetState(MatchState::RoundRunning);
  Step(1);
  const Vector3 normal(0.0f, 0.8f, 0.6f);
  c.motor->Grounding.GroundNormal = normal;
  const Vector3 start = c.object->transform().position();
  Step(1);
  // Exponential smoothing: the share of the way covered depends on the step's length, so several
  // short steps add up to the same lean as one long step.
  const float k = 1.0f - std::exp(-playerSettings->BonusOrientationSharpness * kStep);
  const Vector3 up = c.motor->CharacterUp();
  EXPECT_EQ(up, Vector3::Slerp(Vector3::up(), normal, k));
  const float radius = c.motor->CapsuleRadius();
  // The centre of the lower hemisphere is the position plus up times the radius. To keep it fixed
  // while up changes, the position has to move by the difference of the two up vectors times the
  // radius.
  EXPECT_EQ(c.object->transform().position(), start + (Vector3::up() - up) * radius);
}

TEST_F(PlayerStatesTest, InTheAirInputAcceleratesWithinItsLimitAndCannotClimbSteepGround) {
  struct Case {
    const char* name;
    bool foundGround;
    Vector3 normal;
    int steps;
    float expectedPlanarMin, expectedPlanarMax;
  };
  // One step adds just under 0.3 and 200 steps level off just below 15, which checks both the
  // acceleration and its cap. The slope's normal points left, straight against the input, so
  // nothing of the push is left.
  for (const Case& test : {Case{"open air, one step", false, Vector3::up(), 1, 0.29f, 0.3f},
                           Case{"open air, long", false, Vector3::up(), 200, 14.5f, 15.0f},
                           Case{"against a steep slope", true, Vector3::left(), 20, 0.0f, 1e-5f}}) {
    SCOPED_TRACE(test.name);
    Character c = Fighter(test.name);
    c.motor->Grounding = engine::CharacterGroundingReport{test.foundGround, false, test.normal, Vector3::zero(), {}};
    c.feeder->FEED_MoveVector(Vector3::right());
    Step(1);  // idle hands over to moving after this step
    Step(test.steps);
    const Vector3 v = c.motor->Velocity();
    EXPECT_GE(Planar(v).magnitude(), test.expectedPlanarMin);
    EXPECT_LE(Planar(v).magnitude(), test.expectedPlanarMax);
    EXPECT_LT(v.y, 0.0f);
    engine::DestroyImmediate(c.object);
  }
}

TEST_F(PlayerStatesTest, WalkingIntoAWallAtFortyFiveDegreesSlidesAlongItAtFullSpeed) {
  engine::Ref<engine::GameObject> wall = engine::GameObject::Create("Wall");
  wall->SetLayer(kWallLayer);
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10.0f, 3.0f, 0.2f));
  const Vector3 axis(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
  // The box is 0.2 thick and its normal is the axis, so moving the centre by 0.1 along it puts the
  // near face through z = 0.4, straight ahead of the character.
  wall->transform().SetPositionAndRotation(Vector3(0.0f, 1.0f, 0.4f) + axis * 0.1f,
                                           Quaternion::Euler(0.0f, 45.0f, 0.0f));
  Character c = Fighter();
  c.feeder->FEED_MoveVector(Vector3::forward() * 0.3f);  // a light push slides at the full speed
  Step(2);
  // Forward minus its part along the axis is (-0.5, 0, 0.5). Scaled back to length 1 that is
  // (-0.707, 0, 0.707), and times 10 it is the full speed.
  EXPECT_EQ(c.motor->Velocity(), Vector3(-std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)) * 10.0f);

  // Off the wall layers nothing is projected.
  playerSettings->WallProjectionLayers = 0;
  Step(1);
  EXPECT_GT(c.motor->Velocity().z, c.motor->Velocity().x + 1.0f);
}

TEST_F(PlayerStatesTest, DeathSwitchesTheMotorAndItsCapsuleOffUntilTheStateIsLeft) {
  Character c = MakeCharacter("Player", [](Character& c) { c.object->AddComponent<engine::CapsuleCollider>(); });
  hub->SetState(MatchState::RoundRunning);
  Step(1);
  engine::Ref<engine::CapsuleCollider> capsule = c.object->GetComponent<engine::CapsuleCollider>();
  c.player->TransitionToState(c.States().Dead());
  // Both are off as soon as the transition returns, without a step.
  EXPECT_FALSE(c.motor->enabled());
  EXPECT_FALSE(capsule->enabled());
  const int stepsTaken = c.motor->StepCount();
  Step(5);
  EXPECT_EQ(c.motor->StepCount(), stepsTaken);

  c.player->TransitionToState(c.States().Idle());
  EXPECT_TRUE(c.motor->enabled());
  EXPECT_TRUE(capsule->enabled());
}

}  // namespace
}  // namespace player_test
