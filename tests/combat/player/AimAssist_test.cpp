#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayerTestKit.h"
#include "app/settings/AimAssistContainer.h"
#include "combat/player/AimAssistController.h"
#include "combat/player/AimAssistTarget.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/math/AnimationCurve.h"
#include "tests/support/ContextFixture.h"

namespace player_test {
namespace {

using engine::Vector3;

float Degrees(const Vector3& a, const Vector3& b) { return Vector3::Angle(a, b); }

// One assisted character at the origin; every curve at 1 unless a test says otherwise. Frames of one physics step.
class AimAssistTest : public test_support::ContextFixture {
 protected:
  static constexpr float kStep = test_support::kFixedStep;

  AimAssistTest() {
    engine::Resources::Register<AimAssistContainer>("Tests/AimAssist", [](AimAssistContainer& s) {
      s.AssistCurve = engine::AnimationCurve::Constant(0.0f, 180.0f, 1.0f);
      s.AssistTimeDecayCurve = engine::AnimationCurve::Constant(0.0f, 10.0f, 1.0f);
      s.AssistDistanceCurve = engine::AnimationCurve::Constant(0.0f, 100.0f, 1.0f);
    });
    tuning = AimAssistContainer::Instance();
    assist = engine::GameObject::Create("Shooter")->AddComponent<AimAssistController>();
  }

  engine::Ref<AimAssistTarget> Target(const Vector3& at) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Target");
    go->transform().SetPosition(at);
    return go->AddComponent<AimAssistTarget>();
  }

  engine::Ref<AimAssistContainer> tuning;
  engine::Ref<AimAssistController> assist;
};

TEST_F(AimAssistTest, WithNoOtherTargetTheRawVectorComesBackWithItsLength) {
  Step(2);
  // Its own target is registered, and ignored.
  ASSERT_TRUE(assist->MyTarget());
  EXPECT_EQ(AimAssistTarget::AimAssistTargets->size(), 1u);
  EXPECT_TRUE(assist->AimAssistObjects().empty());
  EXPECT_EQ(assist->GetAimAssistInput(Vector3(0.3f, 0.0f, 0.1f)), Vector3(0.3f, 0.0f, 0.1f));
}

TEST_F(AimAssistTest, AFullAssistTurnsAShortAimIntoTheUnitDirectionToTheTarget) {
  Target(Vector3(3.0f, 1.0f, 10.0f));
  Step(1);
  const Vector3 result = assist->GetAimAssistInput(Vector3(0.0f, 0.0f, 0.5f));
  EXPECT_NEAR(result.magnitude(), 1.0f, 1e-4f);
  EXPECT_LT(Degrees(result, Vector3(3.0f, 0.0f, 10.0f)), 0.05f);
}

TEST_F(AimAssistTest, ATargetOutsideTheAssistCurveIsIgnored) {
  tuning->AssistCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 30.0f, 0.0f);
  Target(Vector3(10.0f, 0.0f, 10.0f));  // 45 degrees off the aim
  Step(1);
  EXPECT_EQ(assist->GetAimAssistInput(Vector3(0.0f, 0.0f, 0.5f)), Vector3(0.0f, 0.0f, 0.5f));
  // Within the curve it bends.
  const Vector3 near = assist->GetAimAssistInput(Vector3(0.5f, 0.0f, 1.0f).normalized() * 0.5f);
  EXPECT_LT(Degrees(near, Vector3(1.0f, 0.0f, 1.0f)), Degrees(Vector3(0.5f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 1.0f)));
}

TEST_F(AimAssistTest, LookVectorsCloseTogetherAreOneGestureAndTheAssistDecaysOverIt) {
  // Full strength when a gesture starts, none a second later.
  tuning->AssistTimeDecayCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  Target(Vector3(0.0f, 0.0f, 10.0f));
  const Vector3 raw = Vector3(std::sin(0.349066f), 0.0f, std::cos(0.349066f));  // 20 degrees off
  struct Case {
    int framesApart;
    float lastAngle;
  };
  // 0.1 s apart: the fifth call is 0.4 s into the gesture, so it turns 60 % of the way; 0.24 s apart: each call
  // starts again at full strength.
  for (const Case& k : {Case{5, 8.0f}, Case{12, 0.0f}}) {
    SCOPED_TRACE(k.framesApart);
    Step(20);
    Vector3 result;
    for (int call = 0; call < 5; ++call) {
      result = assist->GetAimAssistInput(raw);
      Step(k.framesApart);
    }
    EXPECT_NEAR(Degrees(result, Vector3::forward()), k.lastAngle, 0.3f);
  }
}

TEST_F(AimAssistTest, AMovingTargetIsLedByItsMovementDuringTheFlight) {
  // 0.2 units per 0.02 s step at distance 35, no weapon (speed 35): one second of flight, ten units of lead.
  engine::Ref<AimAssistTarget> target = Target(Vector3(-0.2f, 0.0f, 35.0f));
  target->transform().SetPosition(Vector3(0.0f, 0.0f, 35.0f));
  Step(1);
  std::shared_ptr<AimAssistController::AimAssistDataObject> record = assist->GetRecord(target);
  ASSERT_TRUE(record);
  EXPECT_NEAR(record->ProjectedMoveDelta.x, 10.0f, 1e-3f);
  EXPECT_NEAR(record->ProjectedMoveDelta.z, 0.0f, 1e-4f);
  EXPECT_LT(Degrees(record->Direction, Vector3(10.0f, 0.0f, 35.0f)), 0.01f);
}

TEST_F(AimAssistTest, ANewTargetStandingStillIsNotLedByItsDistanceFromTheOrigin) {
  engine::Ref<AimAssistTarget> target = Target(Vector3(20.0f, 0.0f, 20.0f));
  Step(1);
  std::shared_ptr<AimAssistController::AimAssistDataObject> record = assist->GetRecord(target);
  ASSERT_TRUE(record);
  EXPECT_EQ(*target->MoveDelta, Vector3::zero());
  EXPECT_EQ(record->ProjectedMoveDelta, Vector3::zero());
}

TEST_F(AimAssistTest, ADisabledTargetKeepsItsRecordButIsSkipped) {
  engine::Ref<AimAssistTarget> target = Target(Vector3(2.0f, 0.0f, 10.0f));
  Step(1);
  target->SetEnabled(false);
  Step(1);
  EXPECT_TRUE(assist->GetRecord(target));
  EXPECT_EQ(assist->GetAimAssistInput(Vector3::forward()), Vector3::forward());
  // A destroyed one leaves nothing behind.
  engine::DestroyImmediate(target->gameObject());
  Step(1);
  EXPECT_TRUE(assist->AimAssistObjects().empty());
}

TEST_F(AimAssistTest, EachTargetKeepsItsOneRecordWhenTargetsComeBackInAnotherOrder) {
  engine::Ref<AimAssistTarget> a = Target(Vector3(-4.0f, 0.0f, 10.0f));
  engine::Ref<AimAssistTarget> b = Target(Vector3(0.0f, 0.0f, 10.0f));
  engine::Ref<AimAssistTarget> c = Target(Vector3(4.0f, 0.0f, 10.0f));
  Step(1);
  const auto ra = assist->GetRecord(a);
  const auto rb = assist->GetRecord(b);
  const auto rc = assist->GetRecord(c);
  // Re-enabled targets join the list at its end: records and targets no longer share an order.
  a->SetEnabled(false);
  b->SetEnabled(false);
  b->SetEnabled(true);
  a->SetEnabled(true);
  assist->transform().SetPosition(Vector3(4.0f, 0.0f, 0.0f));
  Step(1);
  EXPECT_EQ(assist->AimAssistObjects().size(), 3u);
  EXPECT_EQ(assist->GetRecord(a), ra);
  EXPECT_EQ(assist->GetRecord(b), rb);
  ASSERT_EQ(assist->GetRecord(c), rc);
  EXPECT_LT(Degrees(rc->Direction, Vector3::forward()), 0.01f) << "the record found is refreshed";
}

TEST_F(AimAssistTest, ARecordFollowsATargetMovedBetweenTwoRefreshesOfOneFrame) {
  // Moved by itself, or through the object it hangs under; every refresh sees where the target is now.
  engine::Ref<engine::GameObject> holder = engine::GameObject::Create("Holder");
  engine::Ref<AimAssistTarget> target = Target(Vector3(0.0f, 0.0f, 10.0f));
  target->transform().SetParent(holder->transform(), true);
  Step(2);
  struct Move {
    const char* what;
    bool parent;
    Vector3 to;
    Vector3 expected;
  };
  for (const Move& m : {Move{"itself", false, Vector3(10.0f, 3.0f, 0.0f), Vector3::right()},
                        Move{"its parent", true, Vector3(-20.0f, 0.0f, -10.0f), Vector3(-1.0f, 0.0f, -1.0f)}}) {
    SCOPED_TRACE(m.what);
    assist->RefreshTargets();
    (m.parent ? holder->transform() : target->transform()).SetPosition(m.to);
    assist->RefreshTargets();
    const auto record = assist->GetRecord(target);
    ASSERT_TRUE(record);
    EXPECT_LT(Degrees(record->Direction, m.expected), 0.01f);
  }
}

TEST_F(AimAssistTest, AngleRangesWrapAroundTheCircle) {
  EXPECT_TRUE(AimAssistController::IsAngleInRange(90.0f, 10.0f, 95.0f));
  EXPECT_FALSE(AimAssistController::IsAngleInRange(90.0f, 10.0f, 101.0f));
  // Low wraps to 355, high stays 15: no aim can be above 355 and below 15 at once.
  EXPECT_FALSE(AimAssistController::IsAngleInRange(5.0f, 10.0f, 2.0f));
}

}  // namespace
}  // namespace player_test
