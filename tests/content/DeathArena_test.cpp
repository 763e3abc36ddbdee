/*
 * Plays short scenes in the arena and checks what becomes of the characters. Each test spawns two
 * players on opposing sides, starts the round, feeds input through their feeders and lets time
 * pass with Seconds, then reads the result from components, bones and player state. The first
 * follows a victim from a grenade hit through the ragdoll's fall and freeze to its return at the
 * next pre-round. The second compares the look input a shooter gives with the one it ends up with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ArenaCharacters.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "combat/player/AimAssistController.h"
#include "combat/player/AimAssistTarget.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/PlayerDeathHandler.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/RagDollController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "tests/content/ArenaMatchFixture.h"

namespace content_test {
namespace {

using engine::Vector3;

class DeathArenaTest : public ArenaMatchFixture {
 protected:
  // Needs a character whose skin is already in place: CurrentSkin is unwrapped once for the ref it
  // holds and again for the skin itself, with no check on either.
  static RagDollController& Ragdoll(const engine::Ref<PlayerController>& p) {
    return *(*p->GetComponent<PlayerSkinController>()->CurrentSkin)->RagdollController;
  }
  // Searches only the bodies of the ragdoll, so a bone without a Rigidbody is not found. An
  // unknown name throws, which ends the test with the name in the message.
  static engine::Transform& Bone(const engine::Ref<PlayerController>& p, const char* name) {
    for (const engine::Ref<engine::Rigidbody>& body : Ragdoll(p).rigidbodies) {
      if (body->gameObject().name() == name) return body->transform();
    }
    throw std::runtime_error(std::string("no bone ") + name);
  }
  static int StateIndex(const engine::Ref<PlayerController>& p) { return p->States().GetCurrentStateIndex(); }
};

TEST_F(DeathArenaTest, AGrenadeVictimFallsAsARagdollAndStandsOnItsSpawnAtTheNextPreRound) {
  const Vector3 spawn(0.0f, 0.0f, 2.0f);
  engine::Ref<PlayerController> thrower = Spawn(1, Vector3(0.0f, 0.0f, -4.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = Spawn(2, spawn, Vector3::back());
  StartRound();
  ASSERT_TRUE(Ragdoll(victim).IsSleeping);
  // Copied while the victim still stands, to prove at the end that the pose is restored and not
  // merely that the character has moved.
  const Vector3 standingHead = Bone(victim, "Head").localPosition();

  Feeder(thrower)->FEED_LookVector(Vector3::forward());
  Seconds(1.0f);
  // Aim and fire are fed apart, with simulated time in between, so the aim has been processed
  // before the throw is asked for.
  Feeder(thrower)->FEED_UtilityAim();
  Seconds(0.1f);
  Feeder(thrower)->FEED_UtilityFire();
  // Stops at the step in which the victim dies, so the checks below see the moment of death. If
  // the grenade never kills, the loop gives up after 300 steps and the assertion reports it.
  for (int frame = 0; frame < 300 && !Health(victim)->IsDead(); ++frame) Seconds(kStep);
  ASSERT_TRUE(Health(victim)->IsDead());
  // Three state indices are pinned in this test: 5 once dead, 0 at the pre-round and 1 when the
  // round is running.
  EXPECT_EQ(StateIndex(victim), 5);
  EXPECT_FALSE(Ragdoll(victim).IsSleeping);
  const float headBefore = Bone(victim, "Head").position().y;

  Seconds(2.0f);
  // Down on the floor, not far off: the push is a shove, not a launch.
  EXPECT_LT(Bone(victim, "Head").position().y, headBefore - 1.0f);
  // The upper bound shows that the hips came down, the lower one that the body did not sink
  // through the floor.
  EXPECT_LT(Bone(victim, "Hips").position().y, 0.6f);
  EXPECT_GT(Bone(victim, "Hips").position().y, -0.1f);
  EXPECT_LT(Vector3::Distance(Bone(victim, "Hips").position(), spawn), 4.0f);
  // Brings the time since death to 5.5 seconds, by which the ragdoll has to be asleep again.
  Seconds(3.5f);
  EXPECT_TRUE(Ragdoll(victim).IsSleeping) << "frozen where it fell";

  // Moves the victim well away first, so that standing on its spawn afterwards can only come from
  // the pre-round.
  victim->Motor->SetPositionAndRotation(Vector3(5.0f, 0.0f, 5.0f), engine::Quaternion::identity());
  hub->SetState(MatchState::PreRoundStart);
  Seconds(kStep * 2.0f);
  EXPECT_FALSE(Health(victim)->IsDead());
  EXPECT_EQ(StateIndex(victim), 0);
  // The motor keeps its capsule a hair off the floor.
  const Vector3 at = victim->transform().position();
  // Height is set to zero here and checked on its own below with a wider tolerance, so x and z can
  // be held to a thousandth.
  EXPECT_LT(Vector3::Distance(Vector3(at.x, 0.0f, at.z), spawn), 1e-3f);
  EXPECT_NEAR(at.y, spawn.y, 0.02f);
  // A dot product above 0.999 allows a turn of about 2.5 degrees from the spawn's facing.
  EXPECT_GT(Vector3::Dot(victim->transform().forward(), Vector3::back()), 0.999f);
  EXPECT_EQ(Bone(victim, "Head").localPosition(), standingHead);
  EXPECT_TRUE(Ragdoll(victim).IsSleeping);

  StartRound();
  EXPECT_EQ(StateIndex(victim), 1);
}

TEST_F(DeathArenaTest, AimAssistTurnsALookInputTowardAMovingEnemy) {
  engine::Ref<PlayerController> shooter = Spawn(1, Vector3(0.0f, 0.0f, -6.0f), Vector3::forward());
  engine::Ref<PlayerController> enemy = Spawn(2, Vector3(-2.0f, 0.0f, 4.0f), Vector3::back());
  StartRound();
  ASSERT_TRUE(shooter->GetComponent<AimAssistController>());

  // The enemy runs sideways; the shooter's look input points a few degrees behind it.
  Feeder(enemy)->FEED_MoveVector(Vector3::right());
  Seconds(0.3f);
  // Height is dropped so that the angles below are measured on the floor plane alone.
  Vector3 toEnemy = enemy->transform().position() - shooter->transform().position();
  toEnemy.y = 0.0f;
  // A negative yaw turns toward -x. The enemy runs toward +x, so the input lags 8 degrees behind
  // it.
  const Vector3 raw = engine::Quaternion::Euler(0.0f, -8.0f, 0.0f) * toEnemy.normalized();
  Feeder(shooter)->FEED_LookVector(raw);
  const Vector3 behind = shooter->LookInputVector();
  // The assist has to take off more than half a degree: from 8 degrees behind to under 7.5.
  EXPECT_LT(Vector3::Angle(behind, toEnemy), Vector3::Angle(raw, toEnemy) - 0.5f);

  // Aimed straight at it, the look is led ahead of the runner, toward +x.
  Seconds(kStep);
  Feeder(shooter)->FEED_LookVector(toEnemy.normalized());
  const Vector3 look = shooter->LookInputVector();
  EXPECT_GT(Vector3::SignedAngle(toEnemy, look, Vector3::up()), 0.5f);

  // Led by the flight time of the held rifle's bullet, not the default speed.
  engine::Ref<WeaponController> rifle =
      shooter->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
  ASSERT_TRUE(rifle);
  const float bulletSpeed = rifle->SharedSettings->Projectiles.front()->GetSharedSettings().Speed();
  // If the rifle's bullet flew at the default speed, the check on the lead could not tell which of
  // the two was used.
  ASSERT_NE(bulletSpeed, AimAssistController::DefaultProjectileSpeed);
  engine::Ref<AimAssistTarget> target = enemy->GetComponent<AimAssistTarget>();
  std::shared_ptr<AimAssistController::AimAssistDataObject> record =
      shooter->GetComponent<AimAssistController>()->GetRecord(target);
  ASSERT_TRUE(record);
  // MoveDelta covers one fixed step, so dividing by the step's length gives a speed: 0.1 in a step
  // of 0.02 seconds is 5 per second.
  const float runSpeed = target->MoveDelta->magnitude() / engine::Time::fixedDeltaTime();
  ASSERT_GT(runSpeed, 1.0f);
  // The lead is run speed times flight time. At speed 5, distance 10 and bullet speed 50, the
  // flight takes 0.2 seconds and the lead is 1; the tolerance is 5 percent of it.
  EXPECT_NEAR(record->ProjectedMoveDelta.magnitude(), runSpeed * record->Distance() / bulletSpeed,
              0.05f * runSpeed * record->Distance() / bulletSpeed);
  // The assist may turn the look but not stretch it, so a unit input stays a unit vector.
  EXPECT_NEAR(look.magnitude(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace content_test
