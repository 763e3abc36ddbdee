/*
 * Checks the follow camera against numbers worked out by hand: framing, smoothing, aim panning,
 * lead, zoom and the switch between the normal, dash and knockback states. SetFollowTransform
 * subscribes the camera to the character's state changes, which pick the camera state, and that
 * state computes the pose and the field of view at each step. RealPosition is the unsmoothed
 * target and the transform trails behind it, so the tests check the two apart. Some tests call a
 * state's Update directly, to take a single step from a known pose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/camera/CameraStates.h"
#include "combat/camera/CameraStatesFactory.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"
#include "tests/combat/camera/CameraTestKit.h"

namespace camera_test {
namespace {

using engine::Quaternion;
using engine::Vector3;
using player_test::Character;

class FollowCameraTest : public CameraFixture {
 protected:
  // Behind and above the point with the settings' defaults (turn 45, distance 5, height 10).
  static Vector3 Framed(const Vector3& point) {
    // The turn of 45 degrees takes (0, 0, -5) to (-3.5355, 0, -3.5355), so the origin is framed
    // from (-3.5355, 10, -3.5355).
    return point + Quaternion::Euler(0.0f, 45.0f, 0.0f) * Vector3(0.0f, 0.0f, -5.0f) + Vector3(0.0f, 10.0f, 0.0f);
  }
};

TEST_F(FollowCameraTest, AStillCharacterIsFramedFromBehindAndAboveAndApproachedSmoothly) {
  cameraSettings->RotationOffset = Vector3(64.0f, 45.0f, 0.0f);
  Character c = MakeCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera(Vector3(0.0f, 20.0f, 0.0f), 80.0f);
  EXPECT_EQ(QVTCameraController::Instance(), camera);
  camera->SetFollowTransform(c.object->transform());
  // The player is found from the transform that was handed in, here the object that carries the
  // component.
  EXPECT_EQ(*camera->FollowPlayerComponent, c.player);

  const Vector3 target(-3.5355f, 10.0f, -3.5355f);
  Vector3 expected(0.0f, 20.0f, 0.0f);
  float fov = 80.0f;
  for (int step = 0; step < 3; ++step) {
    Step(1);
    // 20% of the remaining distance and 10% of the field-of-view gap per 0.02 s step.
    expected = expected + (target - expected) * 0.2f;
    // After the first step the camera is at (-0.7071, 18, -0.7071) with a field of view of 78;
    // after the second its height is 16.4 and the field of view 76.2.
    fov = fov + (60.0f - fov) * 0.1f;
    EXPECT_VEC_NEAR(camera->RealPosition(), target, 1e-3f);
    EXPECT_VEC_NEAR(camera->transform().position(), expected, 1e-3f);
    EXPECT_NEAR((*camera->Camera)->fieldOfView(), fov, 1e-3f);
  }
  // Fixed orientation, never turned toward the character.
  EXPECT_LT(Quaternion::Angle(camera->transform().rotation(), Quaternion::Euler(64.0f, 45.0f, 0.0f)), 0.01f);
}

TEST_F(FollowCameraTest, SmoothDampStepKeepsTheCriticallyDampedFraction) {
  struct Case {
    float smoothTime;
    float dt;
    float kept;
  };
  // kept = (1 + x) / (1 + x + 0.48 x^2 + 0.235 x^3), x = 2 dt / smoothTime.
  for (const Case& k : std::vector<Case>{{0.2f, 0.02f, 0.982736f}, {0.1f, 0.02f, 0.938438f}, {0.2f, 0.2f, 0.441176f}}) {
    // With the target at zero, what remains of the distance is the result itself, so it can be
    // compared with the start times `kept`.
    const Vector3 out = SmoothDampStep(Vector3(10.0f, 0.0f, -10.0f), Vector3::zero(), k.smoothTime, k.dt);
    EXPECT_VEC_NEAR(out, Vector3(10.0f, 0.0f, -10.0f) * k.kept, 1e-3f);
  }
}

TEST_F(FollowCameraTest, AimPanningAndLeadAddTheirSmoothedOffsetsToTheTarget) {
  cameraSettings->UseAimPanningFeature = true;
  Character c = MakeFollowedCharacter();
  GiveWeapon(c);
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->SetFollowTransform(c.player->CameraFollowPoint);
  hub->SetState(MatchState::RoundRunning);
  c.feeder->FEED_MoveVector(Vector3(1.0f, 0.0f, 0.0f));
  Step(10);
  const Vector3 velocity = c.motor->Velocity();
  // Stops the test if the character is not moving, since a lead of zero would prove nothing.
  ASSERT_GT(velocity.magnitude(), 0.5f);

  std::shared_ptr<CameraState_NormalFollow> normal = camera->States().NormalFollow();
  // Clears what the ten warm-up steps left in the smoothed offsets, so the update below is a first
  // step from zero with a known result.
  normal->_aimPanningOffset = Vector3::zero();
  normal->predictionVectorSmoothed = Vector3::zero();
  // Update works on a pose passed by reference, so it gets local copies.
  Vector3 position = camera->transform().position();
  Quaternion rotation = camera->transform().rotation();
  normal->Update(position, rotation, 0.02f);

  // About 1.7% of the way to the aim goal; the lead takes predictionSmoothing * dt of its goal.
  const Vector3 pan = c.player->transform().forward() * 5.0f * (1.0f - 0.982736f);
  // The goal is velocity * 0.02 * 10, and one step takes 3 * 0.02 = 0.06 of it. At 5 units per
  // second the goal is 1 unit and the step 0.06.
  const Vector3 lead = velocity * 0.02f * 10.0f * (3.0f * 0.02f);
  EXPECT_VEC_NEAR(normal->_aimPanningOffset, pan, 1e-4f);
  EXPECT_VEC_NEAR(normal->predictionVectorSmoothed, lead, 1e-4f);
  // The pan shifts the followed point and the lead is added to the framed position. Framing only
  // adds a fixed offset, so the two simply sum.
  EXPECT_VEC_NEAR(camera->RealPosition(), Framed(c.player->CameraFollowPoint->position() + pan) + lead, 1e-3f);
}

TEST_F(FollowCameraTest, TheDynamicZoomPullsTheFocusTowardNearEnemiesOnly) {
  cameraSettings->UseDynamicZoomFeature = true;
  hub->SetMyTeamToken(TeamToken(1));
  struct Placed {
    const char* name;
    int team;
    Vector3 at;
  };
  // Inner range 20, outer 40: the near enemy weighs 1, the one at 30 weighs 0.75, the one at 45 is out of range.
  const std::vector<Placed> placed = {{"Me", 1, {0, 0, 0}},     {"Ally", 1, {5, 0, 0}},
                                      {"Near", 2, {10, 0, 0}},  {"Mid", 2, {0, 0, 30}},
                                      {"Far", 2, {-45, 0, 0}}};
  std::vector<Character> characters;
  for (const Placed& p : placed) {
    Character c = MakeCharacter(p.name);
    c.player->PlayerSharedData()->TeamToken(TeamToken(p.team));
    c.object->transform().SetPosition(p.at);
    hub->AddPlayer(c.player->PlayerSharedData());
    ASSERT_TRUE(c.player->PlayerSharedData()->HasPlayerReference);
    characters.push_back(c);
  }
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->SetFollowTransform(characters[0].object->transform());
  Step(1);
  // The followed character counts with weight 1 at the origin, so the weights sum to 1 + 1 + 0.75
  // = 2.75 and the focus is about (3.64, 0, 8.18). The ally adds nothing, though it stands
  // nearest. The falloff is not linear: halfway between the ranges still weighs 0.75.
  const Vector3 focus = (Vector3(10, 0, 0) * 1.0f + Vector3(0, 0, 30) * 0.75f) / 2.75f;
  EXPECT_VEC_NEAR(camera->RealPosition(), Framed(focus), 1e-3f);

  // Without enemies in range the point stays.
  characters[2].object->transform().SetPosition(Vector3(100, 0, 0));
  characters[3].object->transform().SetPosition(Vector3(0, 0, 100));
  Step(1);
  EXPECT_VEC_NEAR(camera->RealPosition(), Framed(Vector3::zero()), 1e-3f);
}

TEST_F(FollowCameraTest, TheFollowedCharactersStatesPickTheCameraState) {
  Character c = MakeFollowedCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera();
  // Normal follow is the state of a new camera, before it has anything to follow.
  ASSERT_EQ(camera->CurrentState(), camera->States().NormalFollow());
  camera->SetFollowTransform(c.player->CameraFollowPoint);
  CameraStatesFactory& states = camera->States();

  struct Case {
    const char* name;
    std::function<PlayerStatePtr()> state;
    std::function<std::shared_ptr<CameraStateBase>()> expected;
  };
  const std::vector<Case> cases = {
      {"dash", [&] { return c.States().Dash(); }, [&] { return states.Dashing(); }},
      {"knockback", [&] { return c.States().Knockback(); }, [&] { return states.Knockback(); }},
      {"idle", [&] { return c.States().Idle(); }, [&] { return states.NormalFollow(); }},
      {"knockback again", [&] { return c.States().Knockback(); }, [&] { return states.Knockback(); }},
      {"dead", [&] { return c.States().Dead(); }, [&] { return states.NormalFollow(); }},
      {"dash again", [&] { return c.States().Dash(); }, [&] { return states.Dashing(); }},
      {"inactive", [&] { return c.States().InActive(); }, [&] { return states.NormalFollow(); }},
  };
  // The rows run in order on one character, so each also tests the way out of the row before it:
  // "knockback again" is entered from idle and "dash again" from dead.
  for (const Case& k : cases) {
    c.player->TransitionToState(k.state());
    EXPECT_EQ(camera->CurrentState(), k.expected()) << k.name;
  }
  // A missing state counts as neither dash nor knockback.
  camera->OnPlayerStateChanged(c.States().Idle(), nullptr);
  EXPECT_EQ(camera->CurrentState(), states.NormalFollow());
}

TEST_F(FollowCameraTest, FollowingNothingFreezesTheCameraButKeepsListeningToTheCharacter) {
  Character c = MakeFollowedCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->SetFollowTransform(c.player->CameraFollowPoint);
  Step(2);
  camera->SetFollowTransform(nullptr);
  EXPECT_EQ(*camera->FollowPlayerComponent, c.player);
  const Vector3 frozen = camera->transform().position();
  Step(5);
  EXPECT_VEC_NEAR(camera->transform().position(), frozen, 1e-6f);

  // Still listening, and once: each call drops the old subscription before it adds one.
  c.player->TransitionToState(c.States().Knockback());
  EXPECT_EQ(camera->CurrentState(), camera->States().Knockback());
  // Compared with an earlier count and not with 1, because other parts may listen to the player as
  // well.
  const int listeners = c.player->OnPlayerStateChanged.Count();
  camera->SetFollowTransform(nullptr);
  camera->SetFollowTransform(nullptr);
  EXPECT_EQ(c.player->OnPlayerStateChanged.Count(), listeners);
  c.player->TransitionToState(c.States().Dash());
  EXPECT_EQ(camera->CurrentState(), camera->States().Dashing());
  // The dash with nothing followed leaves the pose as it is.
  Step(3);
  EXPECT_VEC_NEAR(camera->transform().position(), frozen, 1e-6f);
}

TEST_F(FollowCameraTest, APointWithoutACharacterKeepsTheStateAndStopsListeningToTheOldOne) {
  Character c = MakeFollowedCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->SetFollowTransform(c.player->CameraFollowPoint);
  c.player->TransitionToState(c.States().Dash());
  ASSERT_EQ(camera->CurrentState(), camera->States().Dashing());

  engine::Ref<engine::GameObject> marker = engine::GameObject::Create("Marker");
  marker->transform().SetPosition(Vector3(8.0f, 0.0f, 8.0f));
  camera->SetFollowTransform(marker->transform());
  // A transform without a character drops the followed player, unlike null, which keeps it.
  EXPECT_FALSE(*camera->FollowPlayerComponent);
  EXPECT_EQ(camera->CurrentState(), camera->States().Dashing());
  c.player->TransitionToState(c.States().Idle());
  EXPECT_EQ(camera->CurrentState(), camera->States().Dashing());

  // Back in the normal state it frames the marker, with no lead.
  camera->TransitionToState(camera->States().NormalFollow());
  Step(1);
  EXPECT_VEC_NEAR(camera->RealPosition(), Framed(Vector3(8.0f, 0.0f, 8.0f)), 1e-3f);
}

TEST_F(FollowCameraTest, TheDashBlendsFromTheNormalFollowToThePlainTargetByItsCurve) {
  Character c = MakeCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera(Vector3(0.0f, 20.0f, 0.0f));
  camera->SetFollowTransform(c.object->transform());
  cameraSettings->DashFOVCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 64.0f), engine::Keyframe(1.0f, 70.0f)});
  const Vector3 target = Framed(Vector3::zero());
  const Vector3 start(0.0f, 20.0f, 0.0f);

  struct Case {
    float weight;
    float covered;  // the normal state covers 20% a step, the dash target 40% (DashSmoothing 20)
  };
  // The blend is linear between the two results: weight 0.5 covers (0.2 + 0.4) / 2 = 0.3 of the
  // way, which brings the height from 20 to 17.
  for (const Case& k : std::vector<Case>{{0.0f, 0.2f}, {0.5f, 0.3f}, {1.0f, 0.4f}}) {
    // A single key makes the curve constant, so the weight does not depend on how long the dash
    // has run.
    cameraSettings->DashFOVInterpolation = engine::AnimationCurve({engine::Keyframe(0.0f, k.weight)});
    camera->TransitionToState(camera->States().Dashing());
    Vector3 position = start;
    // An arbitrary rotation that must come out unchanged, since the dash leaves the orientation
    // alone.
    Quaternion rotation = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    camera->CurrentState()->Update(position, rotation, 0.02f);
    EXPECT_VEC_NEAR(position, start + (target - start) * k.covered, 1e-3f) << "weight " << k.weight;
    EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Euler(10.0f, 20.0f, 30.0f)), 0.01f);
    // Goes from 50 to 64 in one update: the dash takes the field of view straight from its curve
    // at time 0, without smoothing.
    float fov = 50.0f;
    camera->CurrentState()->UpdateFOV(fov, 0.02f);
    EXPECT_NEAR(fov, 64.0f, 1e-3f);
  }
}

TEST_F(FollowCameraTest, ADashOfACharacterThatIsDestroyedLeavesTheCameraWhereItIs) {
  // Constructed first, so it records the whole test; the last check then fails if stepping without
  // the character logs an error.
  engine::testing::LogCapture log;
  Character c = MakeFollowedCharacter();
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->SetFollowTransform(c.player->CameraFollowPoint);
  Step(2);
  c.player->TransitionToState(c.States().Dash());
  ASSERT_EQ(camera->CurrentState(), camera->States().Dashing());
  engine::Destroy(c.object);
  // Lets the destruction take effect, which the assertion below confirms before the pose is
  // recorded.
  Step(1);
  ASSERT_FALSE(c.object);
  const Vector3 pose = camera->transform().position();
  Step(5);
  EXPECT_VEC_NEAR(camera->transform().position(), pose, 1e-6f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FollowCameraTest, AKnockbackCarriesExactlyTheShakeMotionAndRestartsFromItsEnd) {
  engine::Ref<QVTCameraController> camera = MakeCamera(Vector3(1.0f, 12.0f, -3.0f), 60.0f);
  Step(1);
  camera->TransitionToState(camera->States().Knockback());
  std::shared_ptr<CameraState_Knockback> knockback = camera->States().Knockback();
  engine::Ref<engine::GameObject> shake = knockback->_tempShakeTransform;
  ASSERT_TRUE(shake);
  EXPECT_EQ(shake->name(), "Camera Knockback Shake");
  EXPECT_EQ(shake->hideFlags(), engine::HideFlags::HideInHierarchy);

  // Nothing is followed, so the pose moves by the shake alone: each step applies what the shake did before it.
  const Vector3 start = camera->transform().position();
  float largest = 0.0f;
  float fov = 60.0f;
  for (int frame = 0; frame < 10; ++frame) {
    const Vector3 shakeBefore = shake->transform().position();
    Step(1);
    // Closes 2% of the gap to 58 per step: 60, then 59.96, then 59.9208.
    fov = fov + (58.0f - fov) * 0.02f;
    // The shake starts at the origin, so the movements applied so far add up to its current
    // position and need no running sum here.
    EXPECT_VEC_NEAR(camera->transform().position(), start + shakeBefore, 1e-4f) << "frame " << frame;
    EXPECT_NEAR((*camera->Camera)->fieldOfView(), fov, 1e-3f);
    largest = std::max(largest, shakeBefore.magnitude());
  }
  // Guards the loop above, whose position checks would also pass with a shake that never moved.
  EXPECT_GT(largest, 0.05f);

  // A second knockback mid-shake snaps the shake to its end pose and plays a new one.
  ASSERT_GT(shake->transform().position().magnitude(), 0.0f);
  camera->TransitionToState(camera->States().Knockback());
  EXPECT_VEC_NEAR(shake->transform().position(), Vector3::zero(), 1e-5f);
  EXPECT_LT(Quaternion::Angle(shake->transform().rotation(), Quaternion::identity()), 1e-3f);
  // The end pose alone would also fit a shake that was merely stopped; a live tween shows that a
  // new one is playing.
  EXPECT_TRUE(engine::Tween::IsTweening(shake->transform()));
  // The factory hands back the same state object, so a second knockback enters the state that
  // already ran the first.
  EXPECT_EQ(camera->States().Knockback(), knockback);
}

TEST_F(FollowCameraTest, DestroyingTheCameraTakesItsShakeObjectAndClearsTheInstance) {
  engine::Ref<QVTCameraController> camera = MakeCamera();
  camera->TransitionToState(camera->States().Knockback());
  // Taken while the camera still exists, because its states cannot be asked afterwards. The Ref
  // turns false once the object is gone.
  engine::Ref<engine::GameObject> shake = camera->States().Knockback()->_tempShakeTransform;
  ASSERT_TRUE(shake);
  // Only the camera's object is destroyed by the test; the shake object has to go through the
  // camera's own clean-up.
  engine::Destroy(camera->gameObject());
  Step(1);
  EXPECT_FALSE(camera);
  EXPECT_FALSE(shake);
  EXPECT_FALSE(QVTCameraController::Instance());
}

}  // namespace
}  // namespace camera_test
