/*
 * Drives KinematicCharacterMotor through whole simulation steps in a room with a floor and walls
 * and checks where the character ends, what velocity is left and which callbacks were made. A
 * ScriptedController plays the part of game code: a test sets its velocity or rotation, calls
 * Step, then reads the pose and grounding from the motor and the notes from the controller. One
 * step lasts 0.02 s, so free travel is speed times steps times 0.02. Later cases cover a fake
 * motor without collisions, templates and their copies, and bitwise repeatability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/motor/KinematicCharacterMotor.h"
#include "engine/motor/testing/FakeCharacterMotor.h"
#include "tests/engine/physics/WalledRoomFixture.h"
#include "tests/support/CurrentContext.h"

namespace engine::testing {
namespace {

using Calls = std::vector<std::string>;

// Answers the motor with a scripted velocity (or gravity) and records what it was asked.
class ScriptedController : public Behaviour, public ICharacterController {
  ENGINE_TYPE(ScriptedController, "Tests.ScriptedController", Behaviour)
 public:
  // Written over the motor's velocity on each UpdateVelocity call unless fall is set, so whatever
  // a wall took away is asked for again at the next step.
  Vector3 velocity;
  bool fall = false;  // add gravity to the motor's velocity instead of replacing it
  std::function<void(Quaternion&)> rotate;
  // Points at a list the test owns, which must outlive the steps; null switches recording off.
  Calls* calls = nullptr;
  std::vector<std::string> discrete;
  int filterCalls = 0;

  void Note(const char* what) {
    if (calls != nullptr) calls->push_back(what);
  }
  void UpdateRotation(Quaternion& rotation, float) override {
    Note("UpdateRotation");
    if (rotate) rotate(rotation);
  }
  void UpdateVelocity(Vector3& v, float dt) override {
    Note("UpdateVelocity");
    // With fall set the speed builds up by 0.4 downwards per 0.02 s step, on top of what the motor
    // kept after its last collisions.
    v = fall ? v + Vector3(0, -20.0f * dt, 0) : velocity;
  }
  void BeforeCharacterUpdate(float) override { Note("BeforeCharacterUpdate"); }
  void PostGroundingUpdate(float) override { Note("PostGroundingUpdate"); }
  void AfterCharacterUpdate(float) override { Note("AfterCharacterUpdate"); }
  bool IsColliderValidForCollisions(Ref<Collider>) override {
    ++filterCalls;
    return true;
  }
  void OnGroundHit(Ref<Collider>, Vector3, Vector3, HitStabilityReport&) override { Note("OnGroundHit"); }
  void OnMovementHit(Ref<Collider>, Vector3, Vector3, HitStabilityReport&) override { Note("OnMovementHit"); }
  void ProcessHitStabilityReport(Ref<Collider>, Vector3, Vector3, Vector3, Quaternion,
                                 HitStabilityReport&) override {
    Note("ProcessHitStabilityReport");
  }
  void OnDiscreteCollisionDetected(Ref<Collider> c) override { discrete.push_back(c->name()); }
};

class MotorTest : public WalledRoomFixture {
 public:
  struct Character {
    Ref<KinematicCharacterMotor> motor;
    Ref<ScriptedController> controller;
    Vector3 Position() const { return motor->transform().position(); }
  };

  // A capsule 2 high, radius 0.5, standing with its feet at `feet`.
  Character Spawn(const std::string& name, const Vector3& feet, int layer = 12) {
    auto go = Object(name, feet, layer);
    auto capsule = go->AddComponent<CapsuleCollider>();
    // Half the height of 2, so the lowest point of the capsule is at the object's origin and
    // position means the feet.
    capsule->SetCenter({0, 1, 0});
    // Braced initialisers run left to right, so the motor is added after the capsule and before
    // the controller.
    Character c{go->AddComponent<KinematicCharacterMotor>(), go->AddComponent<ScriptedController>()};
    c.motor->SetCharacterController(c.controller);
    return c;
  }
};

TEST_F(MotorTest, TheControllerIsAskedInTheContractOrder) {
  Calls calls;
  Character c = Spawn("Hero", {0, 0, 0});
  c.controller->calls = &calls;
  c.controller->velocity = {1, 0, 0};
  Step();
  // The ground probe comes first, so the controller can know its footing before it is asked for
  // rotation and velocity. Matching the whole list also shows that no movement hit is reported on
  // open floor.
  EXPECT_EQ(calls, (Calls{"BeforeCharacterUpdate", "ProcessHitStabilityReport", "OnGroundHit",
                          "PostGroundingUpdate", "UpdateRotation", "UpdateVelocity", "AfterCharacterUpdate"}));
  EXPECT_GT(c.controller->filterCalls, 0) << "the floor went through the collider filter";
  EXPECT_TRUE(c.motor->GroundingStatus().IsStableOnGround);
  EXPECT_EQ(c.motor->GroundingStatus().GroundCollider, floor->GetComponent<Collider>());
  EXPECT_TRUE(c.motor->GroundingStatus().GroundNormal.Equals({0, 1, 0}));
  EXPECT_NEAR(c.Position().x, 0.02f, 1e-6f);
  EXPECT_NEAR(c.Position().y, KinematicCharacterMotor::CollisionOffset, 1e-4f) << "rests just above the floor";
}

TEST_F(MotorTest, WalkingIntoAWallSlidesAlongItAndStopsWithZeroVelocity) {
  Calls calls;
  Character c = Spawn("Hero", {7, 0, 0});
  c.controller->velocity = {3, 0, 3};
  c.controller->calls = &calls;
  Step(60);  // 1.2 s: against the east wall, sliding north
  // The wall's inner face is at 10; the capsule's centre stops a radius short of it, less the gap
  // the motor keeps, which makes about 9.49.
  const float stop = 10.0f - 0.5f - KinematicCharacterMotor::CollisionOffset;
  EXPECT_NEAR(c.Position().x, stop, 1e-4f);
  EXPECT_GT(c.Position().z, 2.0f);
  // Exact comparison: x must be gone entirely and z must be untouched, so neither rescaling nor
  // leftover drift would pass.
  EXPECT_TRUE(c.motor->Velocity().Equals({0, 0, 3})) << "the wall took exactly the part running into it";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "OnMovementHit"), calls.end());
  // z is near 3.6 by now, and another 2.4 s at 3 units per second would carry it to 10.8, so the
  // north wall has to stop it.
  Step(120);  // into the north-east corner
  EXPECT_NEAR(c.Position().x, stop, 1e-4f);
  EXPECT_NEAR(c.Position().z, stop, 1e-4f);
  EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  EXPECT_TRUE(c.motor->GroundingStatus().IsStableOnGround);
  const Vector3 corner = c.Position();
  // The controller still pushes into both walls here, so each step has to cancel the push again.
  Step(10);
  EXPECT_LT(Vector3::Distance(c.Position(), corner), 1e-5f) << "no creeping into the corner";
}

TEST_F(MotorTest, ADecayingVelocityEndsAtExactlyZero) {
  Character c = Spawn("Hero", {0, 0, 0});
  // Such a crawl would cover 0.00018 in one step; the motor treats it as rest, so the velocity is
  // exactly zero and x and z do not move.
  c.controller->velocity = {0, 0, 0.009f};
  Step();
  EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  EXPECT_TRUE(c.Position().Equals({0, c.Position().y, 0}));
}

// One tilt of the ramp and whether a character should find stable footing on it.
struct SlopeCase {
  float degrees;
  bool stable;
};

class Slopes : public MotorTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, GroundingFollowsTheSlopeLimit) {
  const SlopeCase& s = GetParam();
  auto ramp = Box("Ramp", {0, 10, 0}, {30, 1, 6}, kGround);
  ramp->transform().SetRotation(Quaternion::Euler(0, 0, s.degrees));
  // Feet start 1 above contact at any tilt. A sphere of radius 0.5 touching the tilted top has its
  // centre at 10 + 1 / cos, so the feet would be at 9.5 + 1 / cos; the start adds 1 to that. For 0
  // degrees this is 11.5 over a surface at 10.5.
  Character c = Spawn("Hero", {0, 10.5f + 1.0f / std::cos(s.degrees * Mathf::Deg2Rad), 0});
  c.controller->fall = true;
  // Falling 1 unit, with 0.4 more speed on each step, takes about 16 steps.
  Step(25);  // landed a few steps ago
  const CharacterGroundingReport& g = c.motor->GroundingStatus();
  EXPECT_TRUE(g.FoundAnyGround);
  EXPECT_EQ(g.IsStableOnGround, s.stable);
  EXPECT_NEAR(Vector3::Angle(g.GroundNormal, Vector3::up()), s.degrees, 0.01f);
  EXPECT_EQ(g.GroundCollider, ramp->GetComponent<Collider>());
  const Vector3 before = c.Position();
  Step(5);
  const Vector3 moved = c.Position() - before;
  if (s.stable) {
    // Gravity is still added on each step, so standing still means the motor cancels it on stable
    // ground.
    EXPECT_LT(moved.magnitude(), 1e-4f) << "stands still on walkable ground";
    EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  } else {
    const Vector3 n = g.GroundNormal;
    const Vector3 downhill = Vector3::ProjectOnPlane(Vector3::down(), n).normalized();
    EXPECT_GT(Vector3::Dot(moved, downhill), 0.05f) << "slides down what is too steep";
  }
}

// 55 and 65 sit on either side of the default limit, so a case fails if that default leaves this
// band.
INSTANTIATE_TEST_SUITE_P(Motor, Slopes,
                         ::testing::Values(SlopeCase{0, true}, SlopeCase{25, true}, SlopeCase{55, true},
                                           SlopeCase{65, false}, SlopeCase{75, false}));

TEST_F(MotorTest, ChangingTheSlopeLimitChangesTheVerdict) {
  auto ramp = Box("Ramp", {0, 10, 0}, {30, 1, 6}, kGround);
  ramp->transform().SetRotation(Quaternion::Euler(0, 0, 25));
  Character c = Spawn("Hero", {0, 12, 0});
  c.controller->fall = true;
  c.motor->MaxStableSlopeAngle = 20;
  Step(60);
  EXPECT_FALSE(c.motor->GroundingStatus().IsStableOnGround);
  // An empty layer mask. The limit is raised to 60 alongside, so the 25 degree slope itself is
  // fine and only the layer can cause the refusal.
  c.motor->StableGroundLayers = 0;
  c.motor->MaxStableSlopeAngle = 60;
  Step();
  EXPECT_FALSE(c.motor->GroundingStatus().IsStableOnGround) << "not a stable-ground layer";
}

TEST_F(MotorTest, DepenetrationPushesOutWithoutAddingVelocity) {
  // At 9.8 with radius 0.5 the capsule reaches 10.3, which is 0.3 into the east wall.
  Character c = Spawn("Hero", {9.8f, 0, 0});
  Character d = Spawn("Other", {-3, 0, 0});
  // 0.6 from the other capsule, where two radii need 1.0, so they start 0.4 deep in each other.
  Character e = Spawn("Crowd", {-2.4f, 0, 0});
  Step();
  EXPECT_LE(c.Position().x, 10.0f - 0.5f);
  EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  EXPECT_EQ(c.controller->discrete, (std::vector<std::string>{"WallEast"}));
  Step(2);
  EXPECT_GE(Vector3::Distance(d.Position(), e.Position()), 1.0f) << "capsules push each other apart";
  EXPECT_TRUE(d.motor->Velocity().Equals(Vector3::zero()));
  EXPECT_TRUE(e.motor->Velocity().Equals(Vector3::zero()));
}

TEST_F(MotorTest, ACapsuleStartingAgainstAWallIsStoppedByIt) {
  // With nothing to push it off first, the step's sweep starts touching the wall and must still be stopped by it,
  // while walking away is free.
  const float touching = 10.0f - 0.5f;
  Character c = Spawn("Hero", {touching, KinematicCharacterMotor::CollisionOffset, 0});
  Character d = Spawn("Back", {touching, KinematicCharacterMotor::CollisionOffset, 5});
  c.motor->MaxDecollisionIterations = 0;
  d.motor->MaxDecollisionIterations = 0;
  c.controller->velocity = {3, 0, 0};
  d.controller->velocity = {-3, 0, 0};
  Step(50);
  EXPECT_LE(c.Position().x, touching + 1e-4f);
  EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  EXPECT_NEAR(d.Position().x, touching - 3.0f, 1e-3f);
}

TEST_F(MotorTest, ADisabledMotorIsNotSteppedAndItsCapsuleDoesNotCollide) {
  Calls calls;
  Character walker = Spawn("Walker", {-5, 0, 0});
  walker.controller->velocity = {5, 0, 0};
  Character idle = Spawn("Idle", {0, 0, 0});
  idle.controller->calls = &calls;
  idle.motor->SetEnabled(false);
  RaycastHit hit;
  // Fired at height 1 from x = -2 through the idle character at the origin; Walker is behind the
  // start point.
  ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]) << "the capsule of a disabled motor is out of the world";
  Step(100);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(idle.Position().Equals({0, 0, 0}));
  Step(50);
  EXPECT_NEAR(walker.Position().x, 9.49f, 1e-3f) << "walked through the idle one";
  idle.motor->SetEnabled(true);
  Step();
  EXPECT_FALSE(calls.empty());
  ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), Ref<GameObject>(&idle.motor->gameObject()));
}

TEST_F(MotorTest, PlacingAndRotatingTheCharacter) {
  Character c = Spawn("Hero", {0, 0, 0});
  const Quaternion facing = Quaternion::Euler(0, 90, 0);
  c.motor->SetPositionAndRotation({3, 0.5f, 4}, facing, true);
  EXPECT_TRUE(c.Position().Equals({3, 0.5f, 4}));
  EXPECT_TRUE(c.motor->TransientPosition().Equals({3, 0.5f, 4}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 1, 0}, {0, 0, 1}, hit)) << "the capsule moved along at once";
  EXPECT_EQ(hit.gameObject(), Ref<GameObject>(&c.motor->gameObject()));

  // The rotation callback turns the character and may shift it.
  c.controller->rotate = [&](Quaternion& q) {
    q = Quaternion::Euler(0, 0, 90);
    c.motor->SetTransientPosition(c.motor->TransientPosition() + Vector3(1, 0, 0));
  };
  Step();
  EXPECT_NEAR(c.Position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(c.motor->CharacterUp(), {-1, 0, 0}), 0.0f, 1e-5f);
  const Vector3 tangent = c.motor->GetDirectionTangentToSurface({0, 0, 1}, {0, 1, 0});
  EXPECT_NEAR(Vector3::Distance(tangent, Vector3::Cross({0, 1, 0}, Vector3::Cross({0, 0, 1}, {-1, 0, 0})).normalized()),
              0.0f, 1e-6f);

  // Cleared first, or the next step would roll and shift the character again.
  c.controller->rotate = nullptr;
  c.motor->SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
  // Radius, height, then the centre's offset; 0.8 is half of 1.6, which keeps the bottom at the
  // feet.
  c.motor->SetCapsuleDimensions(0.3f, 1.6f, 0.8f);
  EXPECT_FLOAT_EQ(c.motor->CapsuleRadius(), 0.3f);
  EXPECT_FLOAT_EQ(c.motor->CapsuleHeight(), 1.6f);
  EXPECT_FLOAT_EQ(c.motor->CapsuleYOffset(), 0.8f);
  // A transform write between steps is where the motor carries on from.
  c.motor->transform().SetPosition({-4, 0, -4});
  Step();
  EXPECT_NEAR(c.Position().x, -4.0f, 1e-5f);
}

TEST_F(MotorTest, NonFiniteInputIsRefusedAndThePoseKept) {
  Character c = Spawn("Hero", {2, 0, 2});
  // Settles the character first, so that kept is a pose the next step will reproduce exactly.
  Step();
  const Vector3 kept = c.Position();
  testing::LogCapture logs;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  c.motor->SetPositionAndRotation({nan, 0, 0}, Quaternion::identity());
  c.motor->SetTransientPosition({0, Mathf::Infinity, 0});
  c.controller->velocity = {nan, 0, 0};
  Step();
  // One error for each refused setter call and one for the velocity in the step.
  EXPECT_EQ(logs.Count(LogLevel::Error), 3);
  EXPECT_TRUE(c.Position().Equals(kept));
  EXPECT_TRUE(c.motor->Velocity().Equals(Vector3::zero()));
  // Rotation and velocity are judged apart: the bad rotation is dropped, while the valid velocity
  // still moves the character by 0.02.
  c.controller->rotate = [nan](Quaternion& q) { q = Quaternion(nan, 0, 0, 1); };
  c.controller->velocity = {1, 0, 0};
  Step();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "non-finite rotation"));
  EXPECT_TRUE(c.motor->TransientRotation().Equals(Quaternion::identity()));
  EXPECT_NEAR(c.Position().x, kept.x + 0.02f, 1e-5f);
}

TEST_F(MotorTest, AThrowingControllerIsLoggedAndOtherMotorsStillStep) {
  struct Thrower : ScriptedController {
    void BeforeCharacterUpdate(float) override { throw std::runtime_error("controller broke"); }
  };
  auto bad = Object("Bad", {-5, 0, 0});
  bad->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
  auto badMotor = bad->AddComponent<KinematicCharacterMotor>();
  badMotor->SetCharacterController(Ref<ICharacterController>(bad->AddComponent<Thrower>().TryGet()));
  Character good = Spawn("Good", {5, 0, 0});
  good.controller->velocity = {0, 0, 1};
  testing::LogCapture logs;
  Step();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "controller broke"));
  EXPECT_NEAR(good.Position().z, 0.02f, 1e-5f);
}

TEST_F(MotorTest, TheFakeMotorIntegratesThroughWallsWithScriptedGround) {
  Calls calls;
  auto go = Object("Fake", {9, 0, 0});
  auto fake = go->AddComponent<FakeCharacterMotor>();
  auto ctrl = go->AddComponent<ScriptedController>();
  fake->SetCharacterController(ctrl);
  ctrl->calls = &calls;
  ctrl->velocity = {5, 0, 0};
  // The ground report is whatever the test writes here, and steps do not overwrite it.
  fake->Grounding.IsStableOnGround = false;
  fake->Grounding.GroundNormal = Vector3(1, 1, 0).normalized();
  Step(50);
  EXPECT_NEAR(fake->TransientPosition().x, 14.0f, 1e-3f) << "no collisions";
  EXPECT_FALSE(fake->GroundingStatus().IsStableOnGround);
  EXPECT_TRUE(fake->GroundingStatus().GroundNormal.Equals(Vector3(1, 1, 0).normalized()));
  EXPECT_EQ(fake->StepCount(), 50);
  // Only the first step's calls. Nothing is probed, so the hit callbacks of the real motor are
  // missing from the list.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
            (Calls{"BeforeCharacterUpdate", "PostGroundingUpdate", "UpdateRotation", "UpdateVelocity",
                   "AfterCharacterUpdate"}));
  Ref<ICharacterMotor> asMotor(fake.TryGet());
  asMotor->SetEnabled(false);
  Step(5);
  EXPECT_EQ(fake->StepCount(), 50);
  asMotor->SetPositionAndRotation({1, 2, 3}, Quaternion::identity());
  EXPECT_TRUE(go->transform().position().Equals({1, 2, 3}));
  EXPECT_FLOAT_EQ(asMotor->CapsuleRadius(), 0.5f);
}

TEST_F(MotorTest, TemplatesStayOutOfTheWorldAndCopiesJoinIt) {
  // The builder fills in the template's root. The link from motor to controller points inside the
  // template, and a copy has to point to its own controller instead.
  Templates::Register("Hero", [](GameObject& root) {
    root.AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto motor = root.AddComponent<KinematicCharacterMotor>();
    auto ctrl = root.AddComponent<ScriptedController>();
    ctrl->velocity = {2, 0, 0};
    motor->SetCharacterController(ctrl);
    auto ball = GameObject::Create("Ball");
    ball->transform().SetParent(Ref<Transform>(&root.transform()));
    ball->transform().SetLocalPosition({0, 4, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
  });
  Ref<GameObject> original = Templates::Get("Hero");
  ASSERT_TRUE(original);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]) << "the template's capsule is not in the world";
  Ref<GameObject> copy = Instantiate(original, Vector3(0, 0, 0), Quaternion::identity());
  ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), copy) << "the copy's capsule is, at once";
  Step(25);
  EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-4f) << "the copy's motor steps with the copy's controller";
  EXPECT_TRUE(original->transform().position().Equals({0, 0, 0})) << "the template's motor never steps";
  auto ball = copy->transform().GetChild(0)->GetComponent<Rigidbody>();
  EXPECT_LT(ball->transform().position().y, 4.0f) << "the copy's body falls";
  EXPECT_TRUE(original->transform().GetChild(0)->position().Equals({0, 4, 0}));
}

// Builds a small scene in a context of its own, runs it for 3 s and returns six floats per motor,
// position then velocity, in creation order. Nothing from an earlier run is passed in, so two runs
// can be compared float by float.
std::vector<float> RunCrowd() {
  // Declared first so the objects below are created under it; as a local it is also destroyed
  // last, after the references in motors.
  test_support::CurrentContext run;
  auto floor = GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  auto wall = GameObject::Create("Wall");
  wall->transform().SetPosition({4, 1, 0.3f});
  wall->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  wall->AddComponent<BoxCollider>()->SetSize({1, 2, 6});
  std::vector<Ref<KinematicCharacterMotor>> motors;
  for (int i = 0; i < 4; ++i) {
    auto go = GameObject::Create("M");
    // Neighbours are about 0.71 apart with a diameter of 1, so they start overlapped and must push
    // each other out, where a change in update order could show.
    go->transform().SetPosition({-2.0f + 0.7f * static_cast<float>(i), 0.3f, 0.1f * static_cast<float>(i)});
    go->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto m = go->AddComponent<KinematicCharacterMotor>();
    auto c = go->AddComponent<ScriptedController>();
    // The rearmost is the fastest in x, 3 against 0 for the front one, so the motors press into
    // each other on the way to the wall.
    c->velocity = {3.0f - static_cast<float>(i), -1, 0.5f * static_cast<float>(i)};
    m->SetCharacterController(c);
    motors.push_back(m);
  }
  run.Step(150);
  std::vector<float> out;
  for (const auto& m : motors) {
    const Vector3 p = m->TransientPosition();
    const Vector3 v = m->Velocity();
    out.insert(out.end(), {p.x, p.y, p.z, v.x, v.y, v.z});
  }
  return out;
}

TEST(MotorDeterminism, TheSameCrowdSteppedTwiceEndsBitIdentical) {
  const std::vector<float> a = RunCrowd();
  const std::vector<float> b = RunCrowd();
  // memcmp reads a.size() floats from both, so the sizes must agree first.
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than ==: 0.0 and -0.0 would count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine::testing
