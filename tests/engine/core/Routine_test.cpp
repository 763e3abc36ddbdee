/*
 * Checks when coroutines started on a Behaviour resume, how they nest, and what ends them. Runner
 * holds small routines that append a line to a shared log at each point of interest, often with
 * the frame number. A test starts one or more of them, advances frames with Step, and compares the
 * log with the expected lines. Since the first segment runs inside StartRoutine, lines appear in
 * the log before any Step.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/detail/World.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

class Runner : public Behaviour {
  ENGINE_TYPE(Runner, "Tests.Runner", Behaviour)
 public:
  // Must point to a log before a routine starts, because the routines write through it without a
  // null check.
  Lines* out = nullptr;

  // Notes the frame (and whether it runs inside a fixed step) at every resumption.
  Routine Waits(YieldInstruction wait, int times) {
    out->push_back("start f" + std::to_string(Time::frameCount()));
    for (int i = 0; i < times; ++i) {
      // The same wait object is awaited on every pass, and each await starts its wait anew.
      co_await wait;
      out->push_back(std::string(Time::inFixedTimeStep() ? "fixed" : "resume") + " f" +
                     std::to_string(Time::frameCount()));
    }
  }
  Routine Inner(int n) {
    out->push_back("inner " + std::to_string(n) + " begin");
    co_await NextFrame();
    out->push_back("inner " + std::to_string(n) + " end");
  }
  Routine Outer() {
    out->push_back("outer begin");
    co_await Inner(1);
    co_await Inner(2);
    out->push_back("outer end");
  }
  Routine Throws() {
    out->push_back("before throw");
    co_await NextFrame();
    throw std::runtime_error("routine broke");
  }
  Routine InnerThrows() {
    // The exception from the nested routine comes out of this co_await, so the line after it is
    // not reached.
    co_await Throws();
    out->push_back("never");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      out->push_back("tick");
    }
  }
  // Takes the address of the handle because the handle's value is known only once StartRoutine has
  // returned. The first wait gives the caller time to store it before it is read.
  Routine StopsItself(RoutineHandle* self) {
    co_await NextFrame();
    StopRoutine(*self);
    out->push_back("after stop");  // runs on to the next wait
    co_await NextFrame();
    out->push_back("never");
  }
};

class RoutineTest : public test_support::ContextFixture {
 protected:
  RoutineTest() {
    runner = GameObject::Create("runner")->AddComponent<Runner>();
    runner->out = &log;
  }
  Lines log;
  Ref<Runner> runner;
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartAndNextFrameResumesAfterUpdate) {
  Step();
  runner->StartRoutine(runner->Waits(NextFrame(), 2));
  EXPECT_EQ(log, (Lines{"start f1"}));
  Step(2);
  EXPECT_EQ(log, (Lines{"start f1", "resume f2", "resume f3"}));
}

struct WaitCase {
  const char* name;
  // A function rather than a finished wait, so that the wait is built inside the running test.
  std::function<YieldInstruction()> make;
  Lines expected;  // frames of 0.02 s; started before frame 1
};
// Found by GoogleTest through argument lookup, so that a failing case is shown by its name.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTable : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTable, ResumesWhenTheWaitIsOver) {
  runner->StartRoutine(runner->Waits(GetParam().make(), 2));
  Step(6);
  EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, WaitTable,
    ::testing::Values(
        WaitCase{"NextFrame", [] { return NextFrame(); }, {"start f0", "resume f1", "resume f2"}},
        WaitCase{"EndOfFrame", [] { return WaitForEndOfFrame(); }, {"start f0", "resume f1", "resume f2"}},
        WaitCase{"FixedUpdate", [] { return WaitForFixedUpdate(); }, {"start f0", "fixed f1", "fixed f2"}},
        // Frame k runs at time 0.02 (k-1).
        WaitCase{"Seconds", [] { return WaitForSeconds(0.05f); }, {"start f0", "resume f4"}},
        WaitCase{"ZeroSeconds", [] { return WaitForSeconds(0); }, {"start f0", "resume f1", "resume f2"}},
        WaitCase{"Realtime", [] { return WaitForSecondsRealtime(0.04f); }, {"start f0", "resume f3", "resume f5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ScaledAndRealSecondsFollowTheirClocks) {
  // With a scale of 0 the scaled clock stands still, so only the real-time wait can end during the
  // first three frames.
  Time::SetTimeScale(0);
  runner->StartRoutine(runner->Waits(WaitForSeconds(0.01f), 1));
  runner->StartRoutine(runner->Waits(WaitForSecondsRealtime(0.01f), 1));
  Step(3);
  EXPECT_EQ(log, (Lines{"start f0", "start f0", "resume f2"}));
  Time::SetTimeScale(1);
  // Frame 4 is still too early for the scaled wait; frame 5 is the first one that ends it.
  Step(2);
  EXPECT_EQ(log, (Lines{"start f0", "start f0", "resume f2", "resume f5"}));
}

TEST_F(RoutineTest, UntilAndWhileAskTheirPredicateEachFrame) {
  bool flag = false;
  runner->StartRoutine(runner->Waits(WaitUntil([&] { return flag; }), 1));
  runner->StartRoutine(runner->Waits(WaitWhile([&] { return !flag; }), 1));
  Step(3);
  EXPECT_EQ(log, (Lines{"start f0", "start f0"}));
  // Changed between frames, so both predicates turn in the same frame, and neither routine moves
  // before frame 4.
  flag = true;
  Step(1);
  EXPECT_EQ(log, (Lines{"start f0", "start f0", "resume f4", "resume f4"}));
}

TEST_F(RoutineTest, AsyncOperationWaitEndsAfterCompletion) {
  auto op = std::make_shared<AsyncOperation>();
  struct Holder : Behaviour {
    ENGINE_TYPE(Holder, "Tests.Holder", Behaviour)
   public:
    Lines* out = nullptr;
    Routine Await(std::shared_ptr<AsyncOperation> op) {
      co_await op;
      out->push_back("op done f" + std::to_string(Time::frameCount()));
    }
  };
  auto h = runner->gameObject().AddComponent<Holder>();
  h->out = &log;
  h->StartRoutine(h->Await(op));
  Step(2);
  EXPECT_TRUE(log.empty());
  // Completing does not resume the routine on the spot. The frame count is still 2 here, and the
  // logged line says f3.
  op->Complete();
  Step(1);
  EXPECT_EQ(log, (Lines{"op done f3"}));
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
  runner->StartRoutine(runner->Outer());
  EXPECT_EQ(log, (Lines{"outer begin", "inner 1 begin"}));
  Step(1);
  // One frame ends the first inner routine, returns to the caller and starts the second, with no
  // extra frame in between.
  EXPECT_EQ(log, (Lines{"outer begin", "inner 1 begin", "inner 1 end", "inner 2 begin"}));
  Step(1);
  EXPECT_EQ(log.back(), "outer end");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  testing::LogCapture capture;
  // Runs beside the failing routine to show that it is not disturbed: 3 frames give 3 ticks.
  runner->StartRoutine(runner->Forever());
  const RoutineHandle bad = runner->StartRoutine(runner->InnerThrows());
  Step(3);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine broke"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FALSE(runner->IsRoutineRunning(bad));
  EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
}

TEST_F(RoutineTest, StopByHandleAllAndFromInside) {
  const RoutineHandle a = runner->StartRoutine(runner->Forever());
  runner->StartRoutine(runner->Forever());
  Step(1);
  runner->StopRoutine(a);
  Step(1);
  // Two routines tick in the first frame and one in the second, which makes 3.
  EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 3);
  runner->StopAllRoutines();
  Step(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 3);

  log.clear();
  // The handle has to exist before the routine is created, since the routine gets its address.
  auto self = std::make_unique<RoutineHandle>();
  *self = runner->StartRoutine(runner->StopsItself(self.get()));
  Step(3);
  // Stopping from inside takes effect at the next wait, so the rest of the current segment still
  // runs.
  EXPECT_EQ(log, (Lines{"after stop"}));
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
  const RoutineHandle h = runner->StartRoutine(runner->Forever());
  runner->SetEnabled(false);
  Step(1);
  EXPECT_TRUE(runner->IsRoutineRunning(h));
  EXPECT_EQ(log.size(), 1u);
  runner->gameObject().SetActive(false);
  // Deactivating the object ends the routine at once, without a Step, while disabling the
  // component above let it go on.
  EXPECT_FALSE(runner->IsRoutineRunning(h));
  testing::LogCapture capture;
  // Starting on an inactive object logs an error and returns an empty handle.
  EXPECT_FALSE(runner->StartRoutine(runner->Forever()));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));
  runner->gameObject().SetActive(true);
  const RoutineHandle again = runner->StartRoutine(runner->Forever());
  Destroy(runner->gameObject());
  Step(1);
  // Asked of the world's routine list, because the runner itself is gone by now.
  EXPECT_FALSE(ctx.World().routines.IsRunning(again));
  EXPECT_EQ(ctx.World().routines.Count(), 0u);
}

}  // namespace
}  // namespace engine
