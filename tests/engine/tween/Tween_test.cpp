/*
 * Checks the tween engine by running tweens over simulated frames and comparing values, callback
 * order and the number of active tweens. A test creates a tween, chains its settings, then calls
 * Step, which advances the fixture's context by a tenth of a second per frame unless another
 * length is given. Setters and callbacks write to locals or to the shared call log, so these must
 * outlive the steps. The cases cover easing, delays, ending by target, time scale, sequences,
 * update phases, shakes, destroyed targets, throwing callbacks and separate contexts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class TweenTest : public test_support::ContextFixture {
 protected:
  // Ten steps make one second, the length of most tweens here.
  TweenTest() { frameLength = 0.1f; }

  // Callbacks append to this log in the order they run, and tests compare it as a whole, so an
  // extra, missing or misplaced call fails.
  std::vector<std::string> calls;
};

// Pairs an ease with the value expected halfway through a one-second tween from 0 to 10.
struct EaseCase {
  Ease ease;
  float atHalf;
};

// Gives each case a readable test name. The table is indexed by the enum's integer value, so its
// order must match the Ease enumerators, and a case with a later enumerator needs a name added
// here or the read runs past the end.
std::string EaseName(const ::testing::TestParamInfo<EaseCase>& info) {
  static const char* const names[] = {"Unset", "Linear", "InQuad", "OutQuad", "InOutQuad", "OutSine", "OutCubic"};
  return names[static_cast<int>(info.param.ease)];
}

class EaseAtHalf : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseAtHalf, FloatTweenValueAtHalfTime) {
  // Starts outside the 0 to 10 range, so a setter that is never called shows up as a failure.
  float value = -1.0f;
  auto t = Tween::Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; });
  // Unset means SetEase is not called, which leaves the default in force.
  if (GetParam().ease != Ease::Unset) t->SetEase(GetParam().ease);
  Step(5);
  EXPECT_NEAR(value, GetParam().atHalf, 1e-4f);
  Step(5);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_FALSE(t->IsActive());  // auto-killed once complete
}

// At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75, InQuad 0.25, OutCubic 1 - 0.125 = 0.875 and
// OutSine sin(45 degrees), about 0.7071; each is multiplied by the range of 10.
INSTANTIATE_TEST_SUITE_P(Eases, EaseAtHalf,
                         ::testing::Values(EaseCase{Ease::Linear, 5.0f}, EaseCase{Ease::OutQuad, 7.5f},
                                           EaseCase{Ease::Unset, 7.5f},  // the default is OutQuad
                                           EaseCase{Ease::InQuad, 2.5f}, EaseCase{Ease::InOutQuad, 5.0f},
                                           EaseCase{Ease::OutCubic, 8.75f}, EaseCase{Ease::OutSine, 7.0710678f}),
                         EaseName);

TEST_F(TweenTest, GetterSetterTweenStartsFromTheValueWhenItsDelayIsOver) {
  float v = 0.0f;
  // The getter is read when the delay ends, not when the tween is made. The start is therefore 4,
  // and 0.3 s of linear play gives 4 + 6 * 0.3 = 5.8.
  Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)->SetDelay(0.5f).SetEase(Ease::Linear);
  Step(3);
  EXPECT_FLOAT_EQ(v, 0.0f);
  v = 4.0f;  // changed during the delay: the tween starts from here
  Step(5);   // 0.8 s in, 0.3 s played
  EXPECT_NEAR(v, 4.0f + 6.0f * 0.3f, 1e-4f);
}

TEST_F(TweenTest, CompleteAndKillByTargetWithAndWithoutCallbacks) {
  struct Case {
    const char* what;
    bool kill;
    bool flag;  // withCallbacks for Complete, complete for Kill
    float scale;
    bool called;
  };
  // The linear scale from 1 to 2 is interrupted at half time. A plain kill leaves it at 1.5, while
  // completing, or killing with completion, moves it to 2. The callback runs just in the rows
  // whose flag is true.
  const Case cases[] = {
      {"complete without callbacks", false, false, 2.0f, false},
      {"complete with callbacks", false, true, 2.0f, true},
      {"kill", true, false, 1.5f, false},
      {"kill completing", true, true, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<GameObject> go = GameObject::Create("Target");
    bool called = false;
    auto t = Tween::ScaleTo(go->transform(), 2.0f, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { called = true; });
    Step(5);
    EXPECT_TRUE(Tween::IsTweening(go->transform()));
    // Both calls return how many tweens they affected.
    const int n = c.kill ? Tween::KillTarget(go->transform(), c.flag) : Tween::CompleteTarget(go->transform(), c.flag);
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(go->transform().localScale().x, c.scale, 1e-4f);
    EXPECT_EQ(called, c.called);
    EXPECT_FALSE(Tween::IsTweening(go->transform()));
    Step(10);  // nothing runs afterwards
    EXPECT_NEAR(go->transform().localScale().x, c.scale, 1e-4f);
    EXPECT_EQ(called, c.called);
    DestroyImmediate(go);
  }
  // Another target's tweens are untouched.
  Ref<GameObject> a = GameObject::Create("A");
  Ref<GameObject> b = GameObject::Create("B");
  Tween::ScaleTo(a->transform(), 3.0f, 1.0f);
  Tween::ScaleTo(b->transform(), 3.0f, 1.0f);
  // Completing A's tween must count one and leave B's running, although both are otherwise alike.
  EXPECT_EQ(Tween::CompleteTarget(a->transform()), 1);
  EXPECT_TRUE(Tween::IsTweening(b->transform()));
}

TEST_F(TweenTest, UnscaledTweenRunsUnderTimeScaleZero) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
  // SetUpdate(true) makes the tween follow unscaled time, so 0.5 s of frames moves it halfway
  // while its twin stands still.
  Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; })->SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Step(5);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, SequenceRunsTweensAndCallbacksInTimelineOrder) {
  float a = 0.0f;
  float b = 0.0f;
  auto seq = Tween::Sequence();
  auto ta = Tween::Float(0.0f, 1.0f, 0.2f, [&](float v) { a = v; });
  ta->OnComplete([&] { calls.push_back("A done"); });
  auto tb = Tween::Float(0.0f, 1.0f, 0.2f, [&](float v) { b = v; });
  tb->OnComplete([&] { calls.push_back("B done"); });
  // The timeline is A from 0 to 0.2 s, "first" at 0.2, a gap until 0.5, "second" at 0.5 and B from
  // 0.5 to 0.7, which gives the duration of 0.7 s.
  seq->Append(ta)
      .AppendCallback([&] { calls.push_back("first"); })
      .AppendInterval(0.3f)
      .AppendCallback([&] {
        calls.push_back("second");
        EXPECT_FLOAT_EQ(b, 0.0f);  // B has not begun
      })
      .Append(tb);
  seq->OnComplete([&] { calls.push_back("sequence done"); });
  EXPECT_EQ(Tween::ActiveCount(), 1);  // the appended tweens belong to the sequence now
  EXPECT_FLOAT_EQ(seq->duration(), 0.7f);

  Step(1);
  EXPECT_TRUE(calls.empty());
  Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A done", "first"}));
  // This reaches 0.5 s, the end of the interval, where "second" is due and B is about to start.
  Step(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"A done", "first", "second"}));
  // One long step crosses the rest: each fires once, in order.
  Step(1, 0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"A done", "first", "second", "B done", "sequence done"}));
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceCompletedByItsTargetWithoutCallbacksSkipsThem) {
  // A fade-out then a switch-off, completed early without callbacks: the value lands, the switch-off does not run.
  Ref<GameObject> go = GameObject::Create("Group");
  float alpha = 1.0f;
  bool switchedOff = false;
  auto fade = Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f);
  // The target is set on the fade, not on the sequence that will own it.
  fade->SetTarget(*go);
  auto seq = Tween::Sequence();
  seq->Append(fade).AppendCallback([&] { switchedOff = true; });
  Step(2);
  EXPECT_GT(alpha, 0.0f);
  // Completing by the nested fade's target finishes the whole owning sequence and counts as one.
  EXPECT_EQ(Tween::CompleteTarget(*go, false), 1);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_FALSE(switchedOff);
  EXPECT_FALSE(seq->IsActive());
}

// Logs the two update phases so that tween steps can be placed between them. The log pointer must
// be set before the first frame, because both methods use it unchecked.
class LateRecorder : public Behaviour {
  ENGINE_TYPE(LateRecorder, "Tests.LateRecorder", Behaviour)

 public:
  std::vector<std::string>* calls = nullptr;
  void Update() override { calls->push_back("Update"); }
  void LateUpdate() override { calls->push_back("LateUpdate"); }
};

TEST_F(TweenTest, NormalTweensStepAfterUpdateAndLateTweensAfterLateUpdate) {
  Ref<GameObject> go = GameObject::Create("Recorder");
  go->AddComponent<LateRecorder>()->calls = &calls;
  // The value is irrelevant here, so there is no setter, and ten seconds keeps both tweens running
  // through the single frame.
  Tween::Float(0, 1, 10, nullptr)->OnUpdate([&] { calls.push_back("tween"); });
  Tween::Float(0, 1, 10, nullptr)->SetUpdate(UpdateType::Late).OnUpdate([&] { calls.push_back("late tween"); });
  Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Update", "tween", "LateUpdate", "late tween"}));
}

TEST_F(TweenTest, MoveYWithDelayMovesOnlyTheHeight) {
  Ref<GameObject> go = GameObject::Create("Mine");
  go->transform().SetPosition({2.0f, 1.0f, 3.0f});
  // After 0.5 s the delay still holds. At 1.5 s the move is half played and OutQuad gives 1 + 0.75
  // = 1.75; at 2.5 s it is over.
  Tween::MoveYTo(go->transform(), 2.0f, 1.0f)->SetDelay(1.0f).SetEase(Ease::OutQuad);
  Step(5);
  EXPECT_EQ(go->transform().position(), Vector3(2.0f, 1.0f, 3.0f));
  Step(10);
  EXPECT_NEAR(go->transform().position().y, 1.75f, 1e-4f);
  EXPECT_FLOAT_EQ(go->transform().position().x, 2.0f);
  Step(10);
  EXPECT_EQ(go->transform().position(), Vector3(2.0f, 2.0f, 3.0f));
}

TEST_F(TweenTest, PunchAndShakesSwingAwayAndSettleAtTheStartPose) {
  Ref<GameObject> go = GameObject::Create("Shaken");
  Transform& t = go->transform();
  t.SetLocalPosition({1.0f, 2.0f, 3.0f});
  t.SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  const Quaternion startRotation = t.localRotation();
  // The three tweens drive scale, position and rotation separately, so they can run together on
  // one transform.
  Tween::PunchScale(t, Vector3(0.5f, 0.5f, 0.5f), 1.0f, 1, 0.0f);
  Tween::ShakePosition(t, 1.0f, 1.0f, 10, 90.0f, false, true);
  Tween::ShakeRotation(t, 1.0f, 30.0f);
  float maxScale = 1.0f;
  float minScale = 1.0f;
  float maxOffset = 0.0f;
  float maxAngle = 0.0f;
  // Nine of the ten frames are sampled, so the extremes come from the swing itself and not from
  // the settled pose.
  for (int i = 0; i < 9; ++i) {
    Step(1);
    maxScale = std::max(maxScale, t.localScale().x);
    minScale = std::min(minScale, t.localScale().x);
    maxOffset = std::max(maxOffset, Vector3::Distance(t.localPosition(), {1.0f, 2.0f, 3.0f}));
    maxAngle = std::max(maxAngle, Quaternion::Angle(t.localRotation(), startRotation));
  }
  EXPECT_GT(maxScale, 1.2f);
  EXPECT_GE(minScale, 1.0f);  // elasticity 0 never swings below the rest scale
  EXPECT_GT(maxOffset, 0.05f);
  // A strength of 1 allows up to 1 on each axis, so the offset can be at most the diagonal, the
  // square root of 3.
  EXPECT_LE(maxOffset, std::sqrt(3.0f) + 1e-3f);
  EXPECT_GT(maxAngle, 1.0f);
  // At 1.1 s the tweens are over, and the start pose must be back exactly, with no drift left
  // over.
  Step(2);
  EXPECT_EQ(t.localScale(), Vector3::one());
  EXPECT_EQ(t.localPosition(), Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(t.localRotation(), startRotation);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenOfADestroyedTransformEndsSilently) {
  Ref<GameObject> go = GameObject::Create("Doomed");
  bool completed = false;
  auto t = Tween::ScaleTo(go->transform(), 2.0f, 1.0f);
  t->OnComplete([&] { completed = true; });
  Step(2);
  Destroy(go);
  // Runs far past the tween's normal end, so a completion that was merely delayed would be
  // noticed.
  Step(20);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenStillCompletes) {
  testing::LogCapture logs;
  float v = 0.0f;
  auto t = Tween::Float(0.0f, 1.0f, 0.2f, [&](float x) { v = x; });
  // Throws on each update. The exception must stop at the tween engine, which logs it and still
  // carries the value to its end.
  t->OnUpdate([] { throw std::runtime_error("boom"); });
  Step(3);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FALSE(t->IsActive());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "boom"));
}

TEST_F(TweenTest, TweensOfTwoContextsAreSeparate) {
  float mine = 0.0f;
  Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) { mine = v; })->SetEase(Ease::Linear);
  Context other(engine::testing::QuietOptions());
  {
    // The scope makes the other context current for this block, so ActiveCount looks there and
    // does not see the tween created before.
    Context::Scope scope(other);
    EXPECT_EQ(Tween::ActiveCount(), 0);
  }
  // Advancing the other context must leave this tween at 0; the fixture's own step of 0.25 s then
  // moves it to 0.25.
  other.Frame(0.25f);
  EXPECT_FLOAT_EQ(mine, 0.0f);
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(mine, 0.25f);
}

}  // namespace
}  // namespace engine
