/*
 * Tests what one call of Context::Frame does and in which order. Components, hooks, routines, a
 * delayed call, a dispatched callback, a scene load and a destroy all write into one log, which is
 * compared line by line. The other tests feed in chosen frame lengths and check how many fixed
 * steps follow, what the clocks show inside and after them, and how hooks are ordered, removed and
 * isolated from each other's failures.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Logs each callback it receives and notes the clock values seen there. The out pointer starts
// null and must be set right after AddComponent, before a frame runs, because the callbacks use it
// without a check.
class PhaseRecorder : public Behaviour {
  ENGINE_TYPE(PhaseRecorder, "Tests.PhaseRecorder", Behaviour)
 public:
  Lines* out = nullptr;
  std::vector<float> fixedTimes;
  std::vector<float> fixedDeltas;
  float updateTime = -1;
  float updateDelta = -1;

  void Start() override { out->push_back("Start"); }
  void FixedUpdate() override {
    out->push_back("FixedUpdate");
    fixedTimes.push_back(Time::time());
    fixedDeltas.push_back(Time::deltaTime());
  }
  void Update() override {
    out->push_back("Update");
    updateTime = Time::time();
    updateDelta = Time::deltaTime();
  }
  void LateUpdate() override { out->push_back("LateUpdate"); }
  void OnDestroy() override { out->push_back("destroyed"); }

  // This routine and the two below never finish; the co_await in each round hands control back to
  // the frame. The line is logged after the wait, so it marks when the routine was resumed, not
  // when it was started.
  Routine Watch() {
    for (;;) {
      co_await WaitForFixedUpdate();
      out->push_back("fixed routine");
    }
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame();
      out->push_back("frame routine");
    }
  }
  Routine EndOfFrame() {
    for (;;) {
      co_await WaitForEndOfFrame();
      out->push_back("end-of-frame routine");
    }
  }
  void Tick() { out->push_back("invoke"); }
};

class FrameLoopTest : public test_support::ContextFixture {
 protected:
  Lines log;
};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
  FrameHooks& hooks = ctx.Hooks();
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::Input, "input"},           {FramePhase::FixedMotors, "motors"},
      {FramePhase::FixedSimulate, "bodies"},  {FramePhase::FixedTriggers, "triggers"},
      {FramePhase::Update, "update hook"},    {FramePhase::LateUpdate, "late hook"},
      {FramePhase::EndOfFrame, "end hook"}};
  for (const auto& [phase, name] : phases) {
    // Stores the name as a std::string in the callback, so the hook does not depend on the loop
    // variables.
    hooks.Add(phase, name, [this, n = std::string(name)] { log.push_back(n); });
  }
  SceneManager::AddToBuild("Next.scene", [this](Scene) { log.push_back("scene load"); });

  auto go = GameObject::Create("r");
  auto r = go->AddComponent<PhaseRecorder>();
  r->out = &log;
  // A warm-up frame that gets Start out of the way. Its lines are cleared, so the expected list
  // below holds exactly one frame.
  ctx.Frame(0.02f);
  log.clear();
  r->StartRoutine(r->Watch());
  r->StartRoutine(r->EveryFrame());
  r->StartRoutine(r->EndOfFrame());
  r->Invoke(&PhaseRecorder::Tick, 0.0f);
  ctx.GetDispatcher().Post([this] { log.push_back("dispatched"); });
  SceneManager::LoadScene(0, LoadSceneMode::Additive);
  // Destroy takes effect late: the object still goes through its fixed steps, Update, LateUpdate
  // and routines, and "destroyed" is the last line, after the scene load.
  Destroy(go);
  ctx.Frame(0.04f);  // two fixed steps
  // The run from "motors" to "fixed routine" appears twice, once per fixed step, while input and
  // the update phases appear once. Hooks of a phase come after the components' own callbacks in
  // Update and LateUpdate, but "motors" comes before FixedUpdate.
  EXPECT_EQ(log, (Lines{"dispatched",    "input",        "motors",        "FixedUpdate", "bodies",
                        "triggers",      "fixed routine", "motors",       "FixedUpdate", "bodies",
                        "triggers",      "fixed routine", "Update",       "frame routine", "invoke",
                        "update hook",   "LateUpdate",   "late hook",     "end-of-frame routine", "end hook",
                        "scene load",    "destroyed"}));
}

// Callbacks defined on a base, out of reach, or on a copy are all found.
class UpdatesOnItsBase : public Behaviour {
  ENGINE_TYPE(UpdatesOnItsBase, "Tests.UpdatesOnItsBase", Behaviour)
 public:
  Lines* out = nullptr;
  void FixedUpdate() override { out->push_back(name() + " fixed"); }
  void LateUpdate() override { out->push_back(name() + " late"); }
};

// Overrides nothing itself, so a search for callbacks that looked at the most derived class alone
// would miss FixedUpdate and LateUpdate.
class InheritsItsUpdates : public UpdatesOnItsBase {
  ENGINE_TYPE(InheritsItsUpdates, "Tests.InheritsItsUpdates", UpdatesOnItsBase)
};

class UpdatesPrivately : public Behaviour {
  ENGINE_TYPE(UpdatesPrivately, "Tests.UpdatesPrivately", Behaviour)
 public:
  Lines* out = nullptr;

 private:
  // Private here but virtual in Behaviour, so it can still be called through the base class.
  void Update() override { out->push_back(name() + " update"); }
};

TEST_F(FrameLoopTest, PassesReachCallbacksWhereverTheClassDefinesThem) {
  auto inherits = GameObject::Create("inherits");
  inherits->AddComponent<InheritsItsUpdates>()->out = &log;
  GameObject::Create("private")->AddComponent<UpdatesPrivately>()->out = &log;
  auto copy = Instantiate(inherits);
  // Replaces the name that Instantiate gives, so the two objects can be told apart in the log.
  copy->SetName("copy");
  copy->GetComponent<InheritsItsUpdates>()->out = &log;
  ctx.Frame(0.02f);
  // Grouped by pass and not by object: one pass goes over all objects before the next begins, with
  // the original ahead of its later copy.
  EXPECT_EQ(log, (Lines{"inherits fixed", "copy fixed", "private update", "inherits late", "copy late"}));
}

struct StepCase {
  float dt;
  float timeScale;
  int steps;
};
// GoogleTest finds this overload by argument type and uses it to print the parameter when a case
// fails.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "dt " << c.dt << " scale " << c.timeScale; }

class FixedStepTable : public FrameLoopTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTable, StepsFollowScaledTime) {
  const StepCase& c = GetParam();
  auto r = GameObject::Create("r")->AddComponent<PhaseRecorder>();
  r->out = &log;
  Time::SetTimeScale(c.timeScale);
  ctx.Frame(c.dt);
  EXPECT_EQ(static_cast<int>(r->fixedTimes.size()), c.steps);
  // The delta seen inside a step is the step length of 0.02 whatever the time scale; scaling
  // changes how many steps run.
  for (float d : r->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
}

// Steps are scaled time divided by 0.02, rounded down: 0.05 gives 2, and 0.04 at scale 0.5 gives
// 1. The last case is capped, since 0.3333 / 0.02 is 16.7 and so 16 steps run instead of 250.
INSTANTIATE_TEST_SUITE_P(FrameLoop, FixedStepTable,
                         ::testing::Values(StepCase{0.02f, 1, 1}, StepCase{0.01f, 1, 0}, StepCase{0.05f, 1, 2},
                                           StepCase{0.1f, 1, 5}, StepCase{0.04f, 0.5f, 1}, StepCase{0.04f, 0, 0},
                                           StepCase{5.0f, 1, 16}));  // at most 0.3333 s of steps

TEST_F(FrameLoopTest, TimeInsideFixedStepsIsTheStepTime) {
  auto r = GameObject::Create("r")->AddComponent<PhaseRecorder>();
  r->out = &log;
  ctx.Frame(0.02f);
  ctx.Frame(0.01f);  // no step due yet
  ctx.Frame(0.05f);  // catches up to 0.08: steps at 0.02, 0.04, 0.06
  // The three frames add up to 0.08, which makes four steps of 0.02: one in the first frame, none
  // in the second, three in the third. Each step sees the time at its start, so the first one
  // reads 0.
  ASSERT_EQ(r->fixedTimes.size(), 4u);
  EXPECT_NEAR(r->fixedTimes[0], 0.0f, 1e-6);
  EXPECT_NEAR(r->fixedTimes[1], 0.02f, 1e-6);
  EXPECT_NEAR(r->fixedTimes[2], 0.04f, 1e-6);
  EXPECT_NEAR(r->fixedTimes[3], 0.06f, 1e-6);
  EXPECT_NEAR(r->updateTime, 0.03f, 1e-6);  // frame time, advanced at the end of each frame
  EXPECT_FLOAT_EQ(r->updateDelta, 0.05f);
  EXPECT_NEAR(Time::time(), 0.08f, 1e-6);
  EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(FrameLoopTest, ClocksScaledUnscaledAndReal) {
  Time::SetTimeScale(0.5f);
  // At half scale the 0.1 frame counts as 0.05 on the scaled clock and in full on the unscaled
  // one.
  ctx.Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::time(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.1f);
  ctx.Clock().Advance(2.0);  // a hitch between frames
  // The real clock includes the hitch, 0.1 + 2.0, while unscaledTime moves with frames and stays
  // at 0.1.
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.1f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

  testing::LogCapture capture;
  // A negative scale is refused: the old value of 0.5 stays and one error is logged.
  Time::SetTimeScale(-1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::targetFrameRate(), 60);
}

TEST_F(FrameLoopTest, HooksCanBeRemovedAndOrdered) {
  FrameHooks& hooks = ctx.Hooks();
  hooks.Add(FramePhase::Update, "animator", [this] { log.push_back("animator"); });
  // The lower order value of -10 runs first, although this hook is added after "animator".
  hooks.Add(FramePhase::Update, "tweens", [this] { log.push_back("tweens"); }, -10);
  const int id = hooks.Add(FramePhase::Update, "gone", [this] { log.push_back("gone"); });
  // An exception from a hook is logged and does not leave Frame. The hook stays registered, as the
  // list of names at the end shows.
  hooks.Add(FramePhase::Update, "thrower", [] { throw std::runtime_error("hook failed"); });
  EXPECT_TRUE(hooks.Remove(id));
  testing::LogCapture capture;
  ctx.Frame(0.02f);
  EXPECT_EQ(log, (Lines{"tweens", "animator"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "hook failed"));
  EXPECT_TRUE(hooks.Has("tweens"));
  EXPECT_EQ(hooks.Names(FramePhase::Update), (Lines{"tweens", "animator", "thrower"}));
}

}  // namespace
}  // namespace engine
