/*
 * Checks when trigger colliders send enter and exit notices. TriggerLog components on the zone and
 * on the objects that meet it write into one shared list, and the tests compare that list after
 * stepping the world. Moving an object or changing a setting sends nothing by itself; notices are
 * looked for after the next Step. The tests separate three kinds of change: movement and layer
 * rules, which end an overlap with an exit, changes to a collider or its object, which end it
 * silently, and a return to play, which enters afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WalledRoomFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"

namespace engine::testing {
namespace {

using Notices = std::vector<std::string>;

// Writes one line per notice, with its own object's name first and the other's second. The list
// pointer is used unchecked, so it must be set before the first step that could send a notice.
class TriggerLog : public Behaviour {
  ENGINE_TYPE(TriggerLog, "Tests.TriggerLog", Behaviour)
 public:
  Notices* out = nullptr;
  void OnTriggerEnter(Ref<Collider> other) override { out->push_back(name() + " enter " + other->name()); }
  void OnTriggerExit(Ref<Collider> other) override { out->push_back(name() + " exit " + other->name()); }
};

class TriggerTest : public WalledRoomFixture {
 public:
  // The zone spans x = 4 to 6 and y = 0.5 to 2.5, so it hangs clear of the floor, and the mover
  // starts well outside it. Neither has a Rigidbody; the tests move them through their transforms.
  TriggerTest() {
    zone = Box("Zone", {5, 1.5f, 0}, {2, 2, 2}, kTrigger);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    zone->AddComponent<TriggerLog>()->out = &log;
    mover = Sphere("Mover", {0, 1, 0}, 0.5f);
    mover->AddComponent<TriggerLog>()->out = &log;
  }
  void MoveTo(const Vector3& p) { mover->transform().SetPosition(p); }

  Notices log;  // before the objects: their teardown may still be heard
  Ref<GameObject> zone;
  Ref<GameObject> mover;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjectsAfterTheStep) {
  Step(2);
  EXPECT_TRUE(log.empty()) << "the floor touches no trigger";
  // The mover's radius of 0.5 takes it to x = 4.1, just 0.1 into the zone, so partial overlap is
  // enough.
  MoveTo({3.6f, 1, 0});
  EXPECT_TRUE(log.empty()) << "nothing before the step";
  Step();
  // Order matters in this comparison: the trigger's object hears first, then the other one.
  EXPECT_EQ(log, (Notices{"Zone enter Mover", "Mover enter Zone"}));
  log.clear();
  MoveTo({5, 1, 0});
  Step(3);
  EXPECT_TRUE(log.empty()) << "staying inside sends nothing";
  MoveTo({0, 1, 0});
  Step();
  EXPECT_EQ(log, (Notices{"Zone exit Mover", "Mover exit Zone"}));
}

// A named change to apply while the mover is inside the zone. The function receives the running
// test so that it can reach its objects and Step, which is why those members are public.
// EndingChanges uses the same type.
struct SilentCase {
  const char* name;
  std::function<void(TriggerTest&)> act;
};

class SilentChanges : public TriggerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentChanges, SendNoNoticeForTheOverlapsTheyEnd) {
  MoveTo({5, 1, 0});
  Step();
  // Proves the overlap existed before the change; without it, a silent log could just mean that
  // nothing ever met.
  ASSERT_EQ(log.size(), 2u);
  log.clear();
  GetParam().act(*this);
  Step(3);
  // Moving away would bring out a late exit if the pair were still remembered. The mover is gone
  // in the DestroyOther case, hence the test of the reference.
  if (mover) MoveTo({0, 1, 0});
  Step(3);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, SilentChanges,
    ::testing::Values(
        SilentCase{"DisableTrigger", [](TriggerTest& t) { t.zone->GetComponent<Collider>()->SetEnabled(false); }},
        SilentCase{"DisableOther", [](TriggerTest& t) { t.mover->GetComponent<Collider>()->SetEnabled(false); }},
        SilentCase{"DeactivateOther", [](TriggerTest& t) { t.mover->SetActive(false); }},
        SilentCase{"DestroyOther", [](TriggerTest& t) { Destroy(t.mover); }},
        SilentCase{"DestroyTrigger", [](TriggerTest& t) { Destroy(t.zone); }},
        SilentCase{"TriggerBecomesSolid", [](TriggerTest& t) { t.zone->GetComponent<Collider>()->SetIsTrigger(false); }},
        SilentCase{"SolidBecomesTrigger",
                   [](TriggerTest& t) { t.mover->GetComponent<Collider>()->SetIsTrigger(true); }},
        SilentCase{"SwitchedOffAndOnAgain",
                   [](TriggerTest& t) {
                     // The step between the two switches lets the world run once with the zone
                     // solid. The mover is still inside when the trigger comes back, and even then
                     // no enter is expected, unlike for a collider that is disabled and enabled
                     // again.
                     t.zone->GetComponent<Collider>()->SetIsTrigger(false);
                     t.Step();
                     t.zone->GetComponent<Collider>()->SetIsTrigger(true);
                   }}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

// The counterpart of SilentChanges: both colliders stay enabled and in place, and only the layer
// rules stop them from counting as a pair.
class EndingChanges : public TriggerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(EndingChanges, SendAnExitForTheOverlapsTheyEnd) {
  MoveTo({5, 1, 0});
  Step();
  ASSERT_EQ(log.size(), 2u);
  log.clear();
  GetParam().act(*this);
  Step();
  EXPECT_EQ(log, (Notices{"Zone exit Mover", "Mover exit Zone"}));
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, EndingChanges,
    ::testing::Values(
        SilentCase{"LayerMatrixIgnoresThePair",
                   [](TriggerTest&) { Physics::IgnoreLayerCollision(TriggerTest::kTrigger, 0); }},
        SilentCase{"OtherMovesToAnIgnoredLayer",
                   [](TriggerTest& t) {
                     // The pair of layers is ignored first, so the mover's change of layer is what
                     // ends the overlap. Until then it is on layer 0, which still meets the zone.
                     Physics::IgnoreLayerCollision(TriggerTest::kTrigger, TriggerTest::kBones);
                     t.mover->SetLayer(TriggerTest::kBones);
                   }}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, AColliderThatComesIntoPlayLaterEnters) {
  // The world looks at it while its object is out of play, then hears of it only through the object.
  auto late = Sphere("Late", {5, 1, 0}, 0.25f);
  late->SetActive(false);
  late->AddComponent<TriggerLog>()->out = &log;
  // Nothing may be logged in these steps; the comparison below covers the whole log since the
  // start.
  Step(2);
  late->SetActive(true);
  Step();
  EXPECT_EQ(log, (Notices{"Zone enter Late", "Late enter Zone"}));
  RaycastHit hit;
  // The mask admits layer 0 alone, which keeps the zone and the floor out of the ray's way and
  // shows that queries find the late collider too.
  ASSERT_TRUE(Physics::Raycast({5, 3, 0}, {0, -1, 0}, hit, 5.0f, 1 << 0));
  EXPECT_EQ(hit.gameObject(), late);
}

TEST_F(TriggerTest, AColliderMovedWithItsParentEntersAndLeaves) {
  auto carrier = Object("Carrier", {0, 1, 4});
  auto probe = Sphere("Probe", {0, 1, 4}, 0.25f);
  // Both start at z = 4, outside the zone, which ends at z = 1. From here on only the carrier is
  // moved, so the probe's notices must come from following its parent.
  probe->transform().SetParent(carrier->transform());
  probe->AddComponent<TriggerLog>()->out = &log;
  Step();
  carrier->transform().SetPosition({5, 1, 0});
  Step();
  EXPECT_EQ(log, (Notices{"Zone enter Probe", "Probe enter Zone"}));
  log.clear();
  carrier->transform().SetPosition({0, 1, 4});
  Step();
  EXPECT_EQ(log, (Notices{"Zone exit Probe", "Probe exit Zone"}));
}

TEST_F(TriggerTest, AReEnabledColliderEntersAgain) {
  MoveTo({5, 1, 0});
  Step();
  log.clear();
  mover->GetComponent<Collider>()->SetEnabled(false);
  Step();
  mover->GetComponent<Collider>()->SetEnabled(true);
  Step();
  // Disabling added no exit line, and enabling gives a new enter although the mover never left the
  // spot.
  EXPECT_EQ(log, (Notices{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(TriggerTest, TheLayerMatrixDecidesWhichPairsCount) {
  Physics::IgnoreLayerCollision(kTrigger, 0);
  // The rule is symmetric: it was set as (trigger, 0) and is read back as (0, trigger).
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, kTrigger));
  MoveTo({5, 1, 0});
  Step();
  EXPECT_TRUE(log.empty());
  // Passing false lifts the rule. The mover is already inside, so the change alone must produce
  // the enter.
  Physics::IgnoreLayerCollision(kTrigger, 0, false);
  Step();
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerTest, ATriggerCarriedByABodyEntersAndLeaves) {
  // A trigger ball on a body has nothing solid: it falls through the floor, and through the zone on the way.
  auto ball = Sphere("Ball", {5, 4, 0}, 0.25f);
  ball->GetComponent<Collider>()->SetIsTrigger(true);
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<TriggerLog>()->out = &log;
  // Keeps the lines that mention the zone, since the ball may also report the floor it passes
  // through, and empties the log so that the next call covers just the steps after this one.
  auto zoneNotices = [&] {
    Notices out;
    for (const std::string& line : log) {
      if (line.find("Zone") != std::string::npos) out.push_back(line);
    }
    log.clear();
    return out;
  };
  // 40 steps are 0.8 s. At 9.81 a free fall covers about 3.1 in that time, from y = 4 to about
  // 0.9, still inside the zone; 40 more take the ball far below it.
  Step(40);
  EXPECT_EQ(zoneNotices(), (Notices{"Zone enter Ball", "Ball enter Zone"}));
  Step(40);
  EXPECT_EQ(zoneNotices(), (Notices{"Zone exit Ball", "Ball exit Zone"}));
}

}  // namespace
}  // namespace engine::testing
