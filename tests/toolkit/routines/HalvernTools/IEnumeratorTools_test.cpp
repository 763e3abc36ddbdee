/*
 * Checks the coroutine helpers that are called as static functions and run on a shared runner
 * object. Starting a routine runs its first pass inside the call itself, so tests look at results
 * both before and after the first frame. Options choose the clock of a timer, or the call order
 * and kill switch of a loop. Callbacks write into local variables by reference, and frames are
 * advanced by Step or ctx.Frame while those locals are in scope.
 */
#include "toolkit/routines/HalvernTools/IEnumeratorTools.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "engine/render/Sprite.h"
#include "tests/support/ContextFixture.h"

namespace {

using HalvernTools::CallOrder;
using HalvernTools::IEnumeratorTools;
using HalvernTools::InfiniteLoopOptions;
using HalvernTools::TimerIteration;
using HalvernTools::TimerOptions;

using StudioRoutinesTest = test_support::ContextFixture;

TEST_F(StudioRoutinesTest, RunnerIsFoundInTheScenesOrMadeAndKept) {
  auto placed = engine::GameObject::Create("placed")->AddComponent<IEnumeratorTools>();
  EXPECT_EQ(IEnumeratorTools::Instance(), placed);
  EXPECT_NE(placed->gameObject().scene().name(), "DontDestroyOnLoad") << "a found runner is not moved";

  // Immediate destruction matters here: the next Instance call must no longer find the placed
  // runner, so that it has to make its own.
  engine::DestroyImmediate(&placed->gameObject());
  auto made = IEnumeratorTools::Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject().name(), "IEnumerator Tools");
  EXPECT_EQ(made->gameObject().scene().name(), "DontDestroyOnLoad");
  // A second lookup returns the same object, so the runner is made once and then reused.
  EXPECT_EQ(IEnumeratorTools::Instance(), made);
}

TEST_F(StudioRoutinesTest, FixedTimerReportsOncePerPhysicsStepFromZeroToOne) {
  std::vector<float> values;
  std::vector<bool> inStep;
  int finished = 0;
  TimerOptions options;
  options.timerIteration = TimerIteration::FixedDeltaTime;
  options.onFinishCall = [&] { ++finished; };
  // 0.08 s over 0.02 s steps: quarters, exactly.
  IEnumeratorTools::Timer(
      0.08f,
      [&](float p) {
        values.push_back(p);
        inStep.push_back(engine::Time::inFixedTimeStep());
      },
      options);
  // The 0 is reported inside the start call, before a physics step has run.
  EXPECT_EQ(values, (std::vector<float>{0.0f}));
  // A frame of 0.04 s holds two steps of 0.02 s, and each adds 0.02 / 0.08 = 0.25. Both reports
  // arrive within one frame, which a timer driven by rendered frames could not do.
  ctx.Frame(0.04f);  // two steps
  EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 0.5f}));
  ctx.Frame(0.04f);
  EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(finished, 1);
  // The check starts at index 1 because the first value came from the start call, outside the
  // physics step.
  for (std::size_t i = 1; i < inStep.size(); ++i) EXPECT_TRUE(inStep[i]);
}

TEST_F(StudioRoutinesTest, TimerClockFollowsItsIteration) {
  engine::Time::SetTimeScale(0);
  std::vector<float> unscaled, scaled;
  TimerOptions real;
  real.timerIteration = TimerIteration::UnscaledDeltaTime;
  IEnumeratorTools::Timer(1.0f, [&](float p) { unscaled.push_back(p); }, real);
  IEnumeratorTools::Timer(1.0f, [&](float p) { scaled.push_back(p); });  // game time, by default
  // Six frames make 1.5 s of real time, enough to complete the unscaled second. The scaled timer
  // gains nothing from them and stays at its opening 0.
  Step(6, 0.25f);
  ASSERT_FALSE(unscaled.empty());
  EXPECT_EQ(unscaled.front(), 0.0f);
  EXPECT_EQ(unscaled.back(), 1.0f) << "real time runs at time scale 0";
  EXPECT_EQ(scaled.back(), 0.0f) << "game time stands still";

  std::vector<float> instant;
  // The 0 comes from the start call and the 1 from the next frame. The time scale is still 0 here,
  // so a zero duration does not need game time to move.
  IEnumeratorTools::Timer(0.0f, [&](float p) { instant.push_back(p); });
  ctx.Frame(0.25f);
  EXPECT_EQ(instant, (std::vector<float>{0.0f, 1.0f})) << "a zero duration ends at once rather than never";
}

TEST_F(StudioRoutinesTest, LoopHonoursCallOrderAndKillSwitch) {
  // No options: once per frame, the first inside the start call.
  int plain = 0;
  // One call happens here and one in each of the two frames, which makes 3. The handle is kept
  // because a loop without a kill switch has to be stopped through the runner.
  auto handle = IEnumeratorTools::InfiniteLoop([&] { ++plain; });
  EXPECT_EQ(plain, 1);
  Step();
  Step();
  EXPECT_EQ(plain, 3);
  IEnumeratorTools::Instance()->StopRoutine(handle);
  Step();
  EXPECT_EQ(plain, 3);

  // After, killed from the start: only the finish.
  int calls = 0, finished = 0;
  InfiniteLoopOptions after;
  after.callOrder = CallOrder::After;
  after.killSwitchPredicate = [] { return true; };
  after.onFinishCall = [&] { ++finished; };
  // The switch is already true at the start, so the loop ends inside this call: onFinishCall has
  // run before a frame passes, and the body has not.
  IEnumeratorTools::InfiniteLoop([&] { ++calls; }, after);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(finished, 1);

  // Before vs After with a switch that trips once two calls were made.
  for (CallOrder order : {CallOrder::Before, CallOrder::After}) {
    SCOPED_TRACE(static_cast<int>(order));
    int n = 0, done = 0;
    InfiniteLoopOptions o;
    o.callOrder = order;
    o.killSwitchPredicate = [&] { return n >= 2; };
    o.onFinishCall = [&] { ++done; };
    IEnumeratorTools::InfiniteLoop([&] { ++n; }, o);
    // Five frames leave room for more than two calls, so n staying at 2 shows that the switch
    // ended the loop in both orders. onFinishCall runs once either way.
    Step(5);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(StudioRoutinesTest, DelayedCallWaitsOnce) {
  int called = 0;
  // The call comes from between two frames, so the first end of frame to wait for is that of the
  // next Step. The second Step shows that the call is not repeated.
  IEnumeratorTools::DelayedCall([&] { ++called; }, engine::WaitForEndOfFrame());
  EXPECT_EQ(called, 0);
  Step();
  EXPECT_EQ(called, 1);
  Step();
  EXPECT_EQ(called, 1);
}

TEST_F(StudioRoutinesTest, DownloadSpriteChecksTheAnswerAndReportsFailure) {
  engine::testing::LoopbackHttpServer server;
  server.Serve("/missing.png", 404, "<html>not here</html>", "text/html");
  // The signature of a PNG file: there is no image decoder among the dependencies.
  server.Serve("/image.png", 200, std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  server.Start();
  struct Case {
    const char* path;
    const char* log;
  };
  // The first case fails on its status code, although a body did arrive. The second passes that
  // check and fails later, when the eight signature bytes turn out to hold no image. Each stage
  // has its own warning.
  for (const Case& c : {Case{"/missing.png", "Could not download the sprite"},
                        Case{"/image.png", "Could not decode the image"}}) {
    SCOPED_TRACE(c.path);
    engine::testing::LogCapture logs;
    // The optional separates two outcomes that a plain reference would merge: callback not run
    // yet, and callback run with a null sprite.
    std::optional<engine::Ref<engine::Sprite>> got;
    IEnumeratorTools::DownloadSprite(server.Url(c.path), [&](engine::Ref<engine::Sprite> s) { got = s; });
    ASSERT_TRUE(engine::testing::WaitForNetworkIdle(ctx));
    // The network is idle by now, yet the callback has not run. The answer is handed over in a
    // frame, so callers need the engine to step before they hear of it.
    EXPECT_FALSE(got.has_value());
    Step();
    ASSERT_TRUE(got.has_value()) << "the callback hears of the failure";
    EXPECT_TRUE(got->IsNull());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, c.log));
  }
}

}  // namespace
