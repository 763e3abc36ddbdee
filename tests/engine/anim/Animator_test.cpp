#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

// A receiver with two named functions, as a skin's step relay has.
class StepEvents : public Behaviour, public AnimationEventTarget {
  ENGINE_TYPE(StepEvents, "Tests.StepEvents", Behaviour)

 public:
  std::vector<std::string>* calls = nullptr;

  void WalkStep() { calls->push_back("WalkStep@" + std::to_string(Time::frameCount())); }
  void RunStep() { calls->push_back("RunStep@" + std::to_string(Time::frameCount())); }

  bool OnAnimationEvent(const AnimationEvent& e) override {
    static const AnimationEventMethods<StepEvents> table{{"WalkStep", &StepEvents::WalkStep},
                                                         {"RunStep", &StepEvents::RunStep}};
    return table.Call(*this, e);
  }
};

AnimatorController SkinController() {
  AnimatorController c;
  c.AddParameter("Speed", AnimatorControllerParameterType::Float)
      .AddParameter("Dead", AnimatorControllerParameterType::Bool)
      .AddParameter("Dash", AnimatorControllerParameterType::Trigger)
      .AddParameter("HighThrowState", AnimatorControllerParameterType::Int);
  AnimatorControllerLayer& base = c.AddLayer("Base Layer");
  AnimatorState walk{"Walk", 1.0f, true, 1.0f, {}};
  walk.events.push_back({0.75f, "RunStep", "", 0.0f, 0});
  walk.events.push_back({0.25f, "WalkStep", "", 0.0f, 0});
  base.AddState({"Idle", 2.0f, true, 1.0f, {}})
      .AddState(walk)
      .AddState({"Dash", 0.3f, false, 1.0f, {}})
      .AddState({"Dead", 0.0f, false, 1.0f, {}});
  base.AddTransition({"", "Dash", {{AnimatorCondition::Mode::If, "Dash", 0.0f}}, false, 1.0f})
      .AddTransition({"", "Dead", {{AnimatorCondition::Mode::If, "Dead", 0.0f}}, false, 1.0f})
      .AddTransition({"Dash", "Idle", {}, true, 1.0f})
      .AddTransition({"Idle", "Walk", {{AnimatorCondition::Mode::Greater, "Speed", 0.5f}}, false, 1.0f});
  c.AddLayer("Throw", 0.0f).AddState({"Hold", 0.0f, true, 1.0f, {}});
  return c;
}

class AnimatorTest : public test_support::ContextFixture {
 protected:
  AnimatorTest() {
    frameLength = 0.1f;
    go = GameObject::Create("Skin");
    animator = go->AddComponent<Animator>();
    animator->SetController(SkinController());
  }
  Ref<GameObject> go;
  Ref<Animator> animator;
  std::vector<std::string> calls;
};

TEST_F(AnimatorTest, ParametersByNameAndIdShareOneStore) {
  testing::LogCapture logs;
  const int speed = Animator::StringToHash("Speed");
  animator->SetFloat(speed, 2.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
  animator->SetBool("Dead", true);
  EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Dead")));
  animator->SetInteger("HighThrowState", 2);
  EXPECT_EQ(animator->GetInteger("HighThrowState"), 2);
  // Undeclared ones are added on first set and read as their default before.
  EXPECT_FLOAT_EQ(animator->GetFloat("RemappedSpeedNormalized"), 0.0f);
  animator->SetFloat("RemappedSpeedNormalized", 0.4f);
  EXPECT_FLOAT_EQ(animator->GetFloat("RemappedSpeedNormalized"), 0.4f);
  // The wrong kind is refused and leaves the value.
  animator->SetBool("Speed", true);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  // Names hash the same in every run.
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("a")), 0xe40c292cu);
  EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetTrigger("Dash");
  EXPECT_TRUE(animator->IsTriggerSet("Dash"));
  Step(1);
  EXPECT_EQ(animator->CurrentStateName(), "Dash");
  EXPECT_FALSE(animator->IsTriggerSet("Dash"));
  Step(3);  // the dash has played its 0.3 s
  Step(1);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  // With nothing to use it, a trigger waits; ResetTrigger clears it.
  animator->SetBool("Dead", true);
  Step(1);
  EXPECT_EQ(animator->CurrentStateName(), "Dead");
  animator->SetTrigger("Dash");
  animator->SetBool("Dead", false);
  animator->ResetTrigger("Dash");
  Step(2);
  EXPECT_EQ(animator->CurrentStateName(), "Dead");
  EXPECT_FALSE(animator->IsTriggerSet("Dash"));

  // A disabled animator keeps its values but does not move.
  animator->SetEnabled(false);
  animator->SetTrigger("Dash");
  Step(2);
  EXPECT_EQ(animator->CurrentStateName(), "Dead");
  EXPECT_TRUE(animator->IsTriggerSet("Dash"));
}

TEST_F(AnimatorTest, AnimationEventsCallNamedFunctionsAtTheirTimes) {
  go->AddComponent<StepEvents>()->calls = &calls;
  animator->Play("Walk");
  Step(20);  // two passes of the looping state, frames 1..20 cover 0..2 s
  EXPECT_EQ(calls, (std::vector<std::string>{"WalkStep@3", "RunStep@8", "WalkStep@13", "RunStep@18"}));

  // A step longer than a pass still fires each event once per pass, in time order.
  calls.clear();
  animator->SetSpeed(4.0f);
  Step(1, 0.325f);  // 2.0 -> 3.3 s of the state
  EXPECT_EQ(calls, (std::vector<std::string>{"WalkStep@21", "RunStep@21", "WalkStep@21"}));
}

// Counts the events it hears by name.
class EventCounter : public Behaviour, public AnimationEventTarget {
  ENGINE_TYPE(EventCounter, "Tests.EventCounter", Behaviour)

 public:
  std::map<std::string, int> heard;
  bool OnAnimationEvent(const AnimationEvent& e) override {
    ++heard[e.functionName];
    return true;
  }
};

struct EventStepCase {
  float dt;
  int steps;  // 2.66 to 2.85 s of state time in all, far from every event's time (frames stay under the longest
              // delta time, a third of a second)
};

class AnimatorEventSteps : public AnimatorTest, public ::testing::WithParamInterface<EventStepCase> {};

// Events on a pass's edges and near a step's, at steps short and long: each fires once for each time its moment
// is passed, the time-0 one at every pass start.
TEST_P(AnimatorEventSteps, EachEventFiresOnceEachTimeItsMomentIsPassed) {
  AnimatorController c;
  AnimatorControllerLayer& base = c.AddLayer("Base Layer");
  // Apart: the events just after a pass begins, those just before it ends, and those of a state that ends.
  AnimatorState early{"Early", 1.0f, true, 1.0f, {}};
  AnimatorState late{"Late", 1.0f, true, 1.0f, {}};
  AnimatorState once{"Once", 1.0f, false, 1.0f, {}};
  for (const float t : {0.0f, 0.02f, 0.5f}) early.events.push_back({t, "loop@" + std::to_string(t), "", 0, 0});
  for (const float t : {0.98f, 1.0f}) late.events.push_back({t, "loop@" + std::to_string(t), "", 0, 0});
  for (const float t : {0.0f, 0.5f, 1.0f}) once.events.push_back({t, "once@" + std::to_string(t), "", 0, 0});
  base.AddState(early);
  c.AddLayer("Late", 1.0f).AddState(late);
  c.AddLayer("Once", 1.0f).AddState(once);
  animator->SetController(c);
  auto counter = go->AddComponent<EventCounter>();
  Step(GetParam().steps, GetParam().dt);
  const std::map<std::string, int> expected{
      {"loop@" + std::to_string(0.0f), 3},  {"loop@" + std::to_string(0.02f), 3}, {"loop@" + std::to_string(0.5f), 3},
      {"loop@" + std::to_string(0.98f), 2}, {"loop@" + std::to_string(1.0f), 2},  {"once@" + std::to_string(0.0f), 1},
      {"once@" + std::to_string(0.5f), 1},  {"once@" + std::to_string(1.0f), 1}};
  EXPECT_EQ(counter->heard, expected);
}

INSTANTIATE_TEST_SUITE_P(Animator, AnimatorEventSteps,
                         ::testing::Values(EventStepCase{0.02f, 140}, EventStepCase{0.03f, 95},
                                           EventStepCase{0.3333f, 8}, EventStepCase{0.3f, 9}),
                         [](const ::testing::TestParamInfo<EventStepCase>& info) {
                           return "Steps" + std::to_string(info.index);
                         });

TEST_F(AnimatorTest, EventWithoutReceiverIsAnError) {
  testing::LogCapture logs;
  animator->Play("Walk");
  Step(3);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "AnimationEvent 'WalkStep' on animation 'Walk' has no receiver!"));
}

TEST_F(AnimatorTest, PlayAndLayerWeights) {
  testing::LogCapture logs;
  animator->Play("Walk");
  Step(3);
  const float walked = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_NEAR(walked, 0.3f, 1e-5f);
  animator->Play("Walk");  // already playing: goes on
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, walked);
  animator->Play("Walk", 0, 0.0f);  // restarted
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  animator->Play("Pre Explode");
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "State could not be found"));
  EXPECT_EQ(animator->CurrentStateName(), "Walk");

  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
  animator->SetLayerWeight(1, 1.5f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
  EXPECT_EQ(animator->GetLayerIndex("Throw"), 1);
  animator->SetLayerWeight(4, 0.5f);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Invalid Layer Index '4'"));
}

TEST_F(AnimatorTest, CloneStartsFromTheControllerDefaults) {
  animator->SetFloat("Speed", 3.0f);
  animator->Play("Walk");
  auto ik = go->AddComponent<TwoBoneIKConstraint>();
  ik->SetWeight(0.25f);
  Ref<GameObject> copy = Instantiate(go);
  Ref<Animator> a = copy->GetComponent<Animator>();
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.0f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(copy->GetComponent<TwoBoneIKConstraint>()->weight(), 0.25f);
}

}  // namespace
}  // namespace engine
