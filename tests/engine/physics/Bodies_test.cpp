/*
 * Runs small rigid body scenes step by step and compares poses and velocities with values worked
 * out by hand. Most scenes sit in the walled room of the fixture, whose floor surface is at y = 0,
 * and a step lasts 0.02 s, so a body at speed 1 moves 0.02 per step. Later tests hang chains of
 * jointed bones, take them out of play and bring them back. The last one builds its own context
 * twice to compare two runs bit by bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "WalledRoomFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/physics/CharacterJoint.h"
#include "tests/support/CurrentContext.h"

namespace engine::testing {
namespace {

class BodyTest : public WalledRoomFixture {
 protected:
  // The point is the ball's centre, so with the default radius a ball lying on the floor has y =
  // 0.5.
  Ref<Rigidbody> Ball(const Vector3& p, float radius = 0.5f, float mass = 1.0f) {
    auto body = Sphere("Ball", p, radius)->AddComponent<Rigidbody>();
    body->SetMass(mass);
    return body;
  }
  static Vector3 Pos(const Ref<Rigidbody>& b) { return b->transform().position(); }
};

TEST_F(BodyTest, ABallFallsRestsOnTheFloorAndSleeps) {
  auto ball = Ball({0, 3, 0});
  Step(10);
  EXPECT_LT(Pos(ball).y, 3.0f);
  EXPECT_LT(ball->velocity().y, -1.0f);
  Step(150);
  // Resting height is one radius above the floor. The margin allows for the small overlap or gap a
  // contact may settle with.
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->velocity().magnitude(), 0.0f, 0.05f);
  EXPECT_TRUE(ball->IsSleeping());
}

TEST_F(BodyTest, GravityKinematicAndSleepKeepABodyInTheAir) {
  auto floating = Ball({-3, 3, 0});
  floating->SetUseGravity(false);
  auto held = Ball({0, 3, 0});
  held->SetIsKinematic(true);
  auto asleep = Ball({3, 3, 0});
  // Sleep is called in mid-air, with nothing underneath: a sleeping body is not pulled down until
  // something wakes it.
  asleep->Sleep();
  Step(25);
  EXPECT_TRUE(Pos(floating).Equals({-3, 3, 0}));
  EXPECT_TRUE(Pos(held).Equals({0, 3, 0}));
  EXPECT_TRUE(Pos(asleep).Equals({3, 3, 0}));
  EXPECT_TRUE(asleep->IsSleeping());
  // Each of the three holds is undone in its own way, and all three balls must then fall.
  asleep->WakeUp();
  held->SetIsKinematic(false);
  floating->SetUseGravity(true);
  Step(10);
  EXPECT_LT(Pos(floating).y, 3.0f);
  EXPECT_LT(Pos(held).y, 3.0f);
  EXPECT_LT(Pos(asleep).y, 3.0f);
}

TEST_F(BodyTest, KinematicBodiesFollowMovesAndPushDynamicOnes) {
  auto pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
  pusher->SetIsKinematic(true);
  auto crate = Box("Crate", {-1.4f, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) {
    // Each target is computed from i, so rounding does not add up. The last one is -3 + 0.05 * 50
    // = -0.5.
    pusher->MovePosition({-3.0f + 0.05f * static_cast<float>(i + 1), 0.5f, 0});
    Step();
  }
  EXPECT_NEAR(Pos(pusher).x, -0.5f, 1e-5f);
  // Both boxes are 1 wide, so the crate's centre must end at least 1 ahead of the pusher, at about
  // 0.5. The check leaves 0.1 of slack.
  EXPECT_GT(Pos(crate).x, 0.4f) << "pushed ahead";
}

TEST_F(BodyTest, AKinematicBodyMovingAloneStillWakesAndPushesOneThatComesLater) {
  auto pusher = Box("Pusher", {-4, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
  pusher->SetIsKinematic(true);
  float x = -4.0f;
  auto push = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      x += 0.05f;
      pusher->MovePosition({x, 0.5f, 0});
      Step();
    }
  };
  // These steps bring the pusher to x = -3.5 with its front face at -3, still clear of the crate's
  // near face at -1.9.
  push(10);
  // Asleep: only the pusher's own moves can find it.
  auto crate = Box("Crate", {-1.4f, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
  crate->Sleep();
  push(50);
  // After 60 steps the pusher is at -4 + 60 * 0.05 = -1, so the crate must have reached about 0.
  EXPECT_GT(Pos(crate).x, -0.1f) << "woken and pushed ahead, from -1.4";
}

TEST_F(BodyTest, AKinematicBodyThatMovedAloneAndFellAsleepHoldsUpOneThatComesLater) {
  auto shelf = Box("Shelf", {-5, 1, 0}, {2, 0.2f, 2})->AddComponent<Rigidbody>();
  shelf->SetIsKinematic(true);
  for (int i = 1; i <= 50; ++i) {
    shelf->MovePosition({-5.0f + 0.1f * static_cast<float>(i), 1, 0});
    Step();
  }
  // The shelf has stopped at x = 0. These steps without a move give it time to fall asleep, which
  // the test needs before the ball appears.
  Step(150);
  ASSERT_TRUE(shelf->IsSleeping());
  auto ball = Ball({0, 2, 0}, 0.25f);
  Step(60);
  // The shelf is 0.2 thick around y = 1, so its top is at 1.1 and a ball of radius 0.25 rests at
  // 1.35.
  EXPECT_NEAR(Pos(ball).y, 1.35f, 0.05f) << "resting on the shelf where it stopped";
}

TEST_F(BodyTest, ForcesImpulsesAndFrozenAxes) {
  auto a = Ball({-4, 3, 0}, 0.5f, 2.0f);
  a->SetUseGravity(false);
  // An impulse is divided by the mass: 2 / 2 gives a speed of 1. The VelocityChange below ignores
  // the mass and adds its full 1.
  a->AddForce({2, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(a->velocity().x, 1.0f, 1e-6f) << "an impulse changes the velocity at once";
  a->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(a->velocity().x, 2.0f, 1e-6f);

  auto spun = Ball({0, 3, 0});
  spun->SetUseGravity(false);
  // The push acts 0.5 beside the centre. With mass 1 the centre still gains the full speed of 1,
  // and the offset adds spin on top.
  spun->AddForceAtPosition({0, 0, 1}, {0.5f, 3, 0}, ForceMode::Impulse);
  EXPECT_NEAR(spun->velocity().z, 1.0f, 1e-5f);
  EXPECT_GT(spun->angularVelocity().magnitude(), 0.1f) << "off the centre it also turns";

  auto rail = Ball({4, 3, 0});
  // The y speed of 5 and the off-centre push below would lift and turn a free body. Frozen axes
  // must drop both, while x runs on: 25 steps * 0.02 = 0.5, from 4 to 4.5.
  rail->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rail->SetVelocity({1, 5, 0});
  rail->AddForceAtPosition({0, 0, 1}, {4.5f, 3, 0}, ForceMode::Impulse);
  Step(25);
  EXPECT_EQ(Pos(rail).y, 3.0f) << "neither gravity nor the push moves a frozen axis";
  EXPECT_NEAR(Pos(rail).x, 4.5f, 0.01f);
  EXPECT_EQ(rail->angularVelocity().magnitude(), 0.0f);
}

TEST_F(BodyTest, TransformWritesTeleportAndPosesComeBack) {
  auto ball = Ball({0, 5, 0});
  ball->SetUseGravity(false);
  ball->SetVelocity({1, 0, 0});
  Step(5);
  const Vector3 p = Pos(ball);
  // Five steps of 0.02 s at speed 1 make 0.1.
  EXPECT_NEAR(p.x, 0.1f, 1e-4f);
  ball->transform().SetPosition({-5, 5, 5});
  Step();
  // The new pose is taken up before the step moves the body, so one step of travel, 0.02, is
  // already on top of it.
  EXPECT_NEAR(Pos(ball).x, -5.0f + 0.02f, 1e-4f);
  EXPECT_NEAR(Pos(ball).z, 5.0f, 1e-6f);
  EXPECT_NEAR(ball->velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";
  RaycastHit hit;
  // The ray goes straight down at x = -5 and meets the ball now centred at -4.98. A query still
  // using the old place near x = 0.1 would miss.
  ASSERT_TRUE(Physics::Raycast({-5, 9, 5}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, ball) << "queries see the simulated pose and report the body";
}

// Destroys its target at once in the fixed step, before the simulation: the memory stays until the frame ends.
class DestroyInFixedUpdate : public Behaviour {
  ENGINE_TYPE(DestroyInFixedUpdate, "Tests.DestroyInFixedUpdate", Behaviour)
 public:
  Ref<GameObject> target;
  void FixedUpdate() override {
    if (target) DestroyImmediate(target);
  }
};

TEST_F(BodyTest, ASupportDestroyedInAStepNoLongerHoldsItsBodyUp) {
  auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto ball = Ball({0, 1.5f, 0});
  Step(10);
  // The crate's top is at y = 1, so the ball starts just touching it. The steps let a real contact
  // form, which the destroy below must then break.
  ASSERT_NEAR(Pos(ball).y, 1.5f, 0.02f);
  ASSERT_NEAR(ball->velocity().y, 0.0f, 0.05f);
  Object("Remover", {0, 0, 0})->AddComponent<DestroyInFixedUpdate>()->target = crate;
  // One step is enough to tell: a contact kept from the step before would hold the speed near
  // zero.
  Step();
  EXPECT_LT(ball->velocity().y, -0.1f) << "falling from the step the crate went";
}

TEST_F(BodyTest, TheLayerMatrixLetsBodiesPassThrough) {
  // The room's floor no longer collides with the ball's layer, so the ball drops below the floor
  // surface.
  Physics::IgnoreLayerCollision(kGround, kBones);
  auto ghost = Ball({0, 1, 0});
  ghost->gameObject().SetLayer(kBones);
  Step(50);
  EXPECT_LT(Pos(ghost).y, -1.0f);
}

TEST_F(BodyTest, NonFiniteInputNeverReachesTheSimulation) {
  auto ball = Ball({0, 3, 0});
  ball->SetUseGravity(false);
  ball->SetVelocity({1, 0, 0});
  Step();
  const Vector3 before = Pos(ball);
  testing::LogCapture logs;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ball->SetVelocity({nan, 0, 0});
  ball->AddForce({0, Mathf::Infinity, 0}, ForceMode::Impulse);
  ball->AddForceAtPosition({0, 1, 0}, {nan, 0, 0});
  ball->MovePosition({0, nan, 0});
  ball->SetMass(-1);
  // Each of the five calls above logs one error and changes nothing, so speed and mass keep their
  // values. A bad point is refused like a bad force, and a negative mass is refused although it is
  // finite.
  EXPECT_EQ(logs.Count(LogLevel::Error), 5);
  EXPECT_NEAR(ball->velocity().x, 1.0f, 1e-6f);
  EXPECT_EQ(ball->mass(), 1.0f);

  // A transform write is not refused at the call; the bad pose is caught when the next step picks
  // it up.
  ball->transform().SetPosition({nan, 0, 0});
  Step();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "non-finite pose"));
  const Vector3 after = Pos(ball);
  EXPECT_TRUE(std::isfinite(after.x));
  EXPECT_NEAR(after.x, before.x + 0.02f, 1e-4f) << "it went on from its last valid pose";
  EXPECT_TRUE(std::isfinite(ball->velocity().x));
}

// A hanging limb: four capsule bones, each joined to the one above, the top one joined to nothing.
std::vector<Ref<Rigidbody>> BuildChain(const Vector3& top, bool firstOnWorld) {
  std::vector<Ref<Rigidbody>> bones;
  for (int i = 0; i < 4; ++i) {
    auto go = GameObject::Create("Bone" + std::to_string(i));
    go->SetLayer(WalledRoomFixture::kBones);
    // Bones lie along x, 0.6 apart. Each capsule is 0.6 long and centred 0.3 from its object's
    // origin, so it runs from that origin to the origin of the next bone, where the joint sits.
    go->transform().SetPosition(top + Vector3(0.6f * static_cast<float>(i), 0, 0));
    auto col = go->AddComponent<CapsuleCollider>();
    col->SetDirection(0);
    col->SetRadius(0.1f);
    col->SetHeight(0.6f);
    col->SetCenter({0.3f, 0, 0});
    auto body = go->AddComponent<Rigidbody>();
    body->SetMass(2.0f);
    if (i > 0 || firstOnWorld) {
      // A joint without a connected body ties its bone to the world. That happens for bone 0
      // alone, and only if firstOnWorld is set.
      auto joint = go->AddComponent<CharacterJoint>();
      if (i > 0) joint->SetConnectedBody(bones.back());
      joint->swing1Limit = 60;
      joint->swing2Limit = 60;
    }
    bones.push_back(body);
  }
  return bones;
}

TEST_F(BodyTest, ARagdollChainFallsAndSettles) {
  // Neighbouring bones meet end to end, so contacts between them would work against the joints.
  Physics::IgnoreLayerCollision(kBones, kBones);
  const auto bones = BuildChain({-1, 4, 0}, false);
  Step(300);
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const Vector3 p = Pos(bones[i]);
    EXPECT_LT(p.y, 0.5f) << "bone " << i << " came down";
    EXPECT_GT(p.y, 0.0f) << "bone " << i << " lies on the floor";
    EXPECT_LT(bones[i]->velocity().magnitude(), 0.1f) << "bone " << i << " is at rest";
    if (i > 0) {
      // Each joint keeps its bone's start at the end of the bone before it.
      const Vector3 end = bones[i - 1]->transform().TransformPoint({0.6f, 0, 0});
      EXPECT_LT(Vector3::Distance(end, p), 0.05f) << "joint " << i;
    }
  }
}

TEST_F(BodyTest, AJointToTheWorldHoldsItsBodyUp) {
  // Bone 0 is pinned at its own origin, so its position must stay put while the rest swings down.
  const auto bones = BuildChain({-1, 4, 0}, true);
  Step(100);
  EXPECT_LT(Vector3::Distance(Pos(bones[0]), {-1, 4, 0}), 0.05f);
  // Three bones of 0.6 lie between the two origins, so a chain hanging straight has this one near
  // 4 - 1.8 = 2.2.
  EXPECT_LT(Pos(bones[3]).y, 3.0f) << "the rest hangs down";
}

// Bodies and joints out of play are passed over until their object comes back, also through a parent.
TEST_F(BodyTest, ALimbOutOfPlayComesBackWithItsJointsWhenItsParentDoes) {
  auto limb = GameObject::Create("Limb");
  // The parent is switched off before the bones join it, so they go out of play through it and not
  // by a call of their own.
  limb->SetActive(false);
  const auto bones = BuildChain({-1, 4, 0}, true);
  for (const auto& bone : bones) bone->transform().SetParent(limb->transform());
  const Vector3 start = Pos(bones[3]);
  Step(20);
  EXPECT_TRUE(Pos(bones[3]).Equals(start)) << "nothing moves out of play";
  // The second round brings the limb back from the hanging pose it was left in, not from the
  // straight one it was built in.
  for (int round = 0; round < 2; ++round) {
    limb->SetActive(true);
    Step(100);
    EXPECT_LT(Vector3::Distance(Pos(bones[0]), {-1, 4, 0}), 0.05f) << "round " << round;
    EXPECT_LT(Pos(bones[3]).y, 3.0f) << "round " << round << ": the rest hangs down";
    limb->SetActive(false);
    Step(5);
    const Vector3 resting = Pos(bones[3]);
    Step(20);
    EXPECT_TRUE(Pos(bones[3]).Equals(resting)) << "round " << round;
  }
}

std::vector<float> RunScene() {
  // Each run has a context of its own, so nothing carries over from the first run to the second.
  // It must live until the poses below have been read.
  test_support::CurrentContext run;
  auto floor = GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  std::vector<Ref<Rigidbody>> bodies = BuildChain({-1, 3, 0}, false);
  for (int i = 0; i < 6; ++i) {
    auto go = GameObject::Create("Crate");
    go->transform().SetPosition({0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0.2f * i});
    go->transform().SetRotation(Quaternion::Euler(10.0f * i, 20.0f * i, 0));
    go->AddComponent<BoxCollider>();
    bodies.push_back(go->AddComponent<Rigidbody>());
  }
  // Indices 0 to 3 are the bones, so this pushes the first crate, off its centre to make it turn.
  bodies[4]->AddForceAtPosition({3, 0, 1}, {0.1f, 1.2f, 0.3f}, ForceMode::Impulse);
  run.Step(120);
  std::vector<float> out;
  for (const auto& b : bodies) {
    const Vector3 p = b->transform().position();
    const Quaternion q = b->transform().rotation();
    // Seven floats per body: with 4 bones and 6 crates a run gives 70 values.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(BodyDeterminism, TheSameSceneSteppedTwiceGivesBitIdenticalPoses) {
  const std::vector<float> first = RunScene();
  const std::vector<float> second = RunScene();
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different, and no
  // tolerance hides a drift.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine::testing
