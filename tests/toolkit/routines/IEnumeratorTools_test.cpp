/*
 * Tests the routine manager that lives as a component in a scene and is used through its instance.
 * The fixture boots a scene with the manager on a child object, and the tests start timers, loops
 * and delayed calls on it. A routine makes its first pass inside the starting call, then one more
 * whenever its wait ends. Most counts below are therefore one higher than the frames stepped. The
 * last tests cover how the manager outlives its scene and how a duplicate is removed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/routines/IEnumeratorTools.h"

namespace ienumeratortools_test {

// Runs a callback from its Update once, to start routines inside a frame.
class OnUpdate : public engine::Behaviour {
  ENGINE_TYPE(OnUpdate, "Tests.OnUpdate", engine::Behaviour)

 public:
  OnUpdate() = default;
  std::function<void()> call;
  void Update() override {
    // The callback is moved out before it runs, so later frames find nothing to call.
    if (auto c = std::move(call)) c();
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    // This also discards a new callback that the running one may have assigned to call.
    call = nullptr;
  }
};

class IEnumeratorToolsTest : public test_support::ContextFixture {
 protected:
  IEnumeratorToolsTest() { frameLength = 0.25f; }
  void SetUp() override {
    engine::SceneManager::AddToBuild("Scenes/Core.scene", [](engine::Scene) {
      auto holder = engine::GameObject::Create("Holder");
      auto tools = engine::GameObject::Create("Tools");
      // The manager starts out as a child on purpose: the test of scene loads checks that it
      // detaches itself. This local tools is a game object, unlike the fixture member of the same
      // name.
      tools->transform().SetParent(holder->transform());
      tools->AddComponent<IEnumeratorTools>();
    });
    engine::SceneManager::AddToBuild("Scenes/Other.scene", [](engine::Scene) {});
    // Scenes are numbered in the order they were added, so 0 is Core and 1 is Other.
    ctx.Boot(0);
    tools = IEnumeratorTools::Instance();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use tools
    // without checking it again.
    ASSERT_TRUE(static_cast<bool>(tools));
  }
  engine::Ref<IEnumeratorTools> tools;
};

TEST_F(IEnumeratorToolsTest, TimerFollowsRealFrameTimeWithEndOfFrameWaits) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    const float dt = 1.0f / 60.0f;
    // The first pass uses the length of the current frame. Without this step there would be no
    // 1/60 s frame for it to add.
    Step(1, dt);
    std::vector<float> seen;
    int finishedAfter = -1;
    tools->Timer(
        3, [&](float t) { seen.push_back(t); }, engine::WaitForEndOfFrame(),
        [&] { finishedAfter = static_cast<int>(seen.size()); });
    ASSERT_EQ(seen.size(), 1u);
    // One frame over the duration: (1/60) / 3 = 1/180. It is already there before the next frame
    // because the first pass runs inside Timer.
    EXPECT_NEAR(seen[0], 1.0f / 180.0f, 1e-6f);
    int frames = 0;
    // The cap of 400 frames keeps a timer that never finishes from hanging the test.
    while (finishedAfter < 0 && frames < 400) {
      Step(1, dt);
      ++frames;
    }
    // Three seconds at 60 frames per second are 180 passes. The tolerance of one allows for the
    // pass made at the start and for rounding in the sum, while the last report must still be
    // exactly 1.
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(finishedAfter, static_cast<int>(seen.size()));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  }
}

TEST_F(IEnumeratorToolsTest, TimerAddsOneFramePerPassWhateverTheWait) {
  Step(1);
  std::vector<float> seen;
  bool finished = false;
  tools->Timer(
      1, [&](float t) { seen.push_back(t); }, engine::WaitForSeconds(1), [&] { finished = true; });
  // A wait of 1 s started on a frame takes five frames, since the end time must be exceeded and
  // four frames only reach it. Passes fall 0, 5, 10 and 15 frames after the start, so eight frames
  // hold two and sixteen hold all four.
  Step(8);  // two seconds: two passes so far, a quarter each
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_FALSE(finished);
  Step(8);
  EXPECT_TRUE(finished);
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(IEnumeratorToolsTest, ZeroDurationTimerFinishesAtOnce) {
  std::vector<float> seen;
  bool finished = false;
  tools->Timer(0, [&](float t) { seen.push_back(t); }, engine::WaitForEndOfFrame(), [&] { finished = true; });
  // Both the report and the finish call happen before a frame is stepped, and no 0 is reported
  // first.
  EXPECT_EQ(seen, (std::vector<float>{1.0f}));
  EXPECT_TRUE(finished);
}

TEST_F(IEnumeratorToolsTest, StoppedTimerSkipsTheFinishCall) {
  int calls = 0;
  bool finished = false;
  engine::RoutineHandle h = tools->Timer(
      1, [&](float) { ++calls; }, engine::WaitForEndOfFrame(), [&] { finished = true; });
  Step(1);
  tools->StopRoutine(h);
  // The two calls are one from the start and one from the first frame. Ten more frames are 2.5 s,
  // long enough for the one-second timer to have finished had it not been stopped.
  Step(10);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(finished);
}

TEST_F(IEnumeratorToolsTest, LoopAsksTheKillSwitchBeforeEveryCall) {
  int calls = 0;
  int finished = 0;
  tools->InfinieLoop([&] { ++calls; }, {}, [] { return true; }, [&] { ++finished; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(finished, 1);

  bool stop = false;
  tools->InfinieLoop([&] { ++calls; }, engine::WaitForEndOfFrame(), [&] { return stop; }, [&] { ++finished; });
  EXPECT_EQ(calls, 1);
  // One call at the start and one in each frame give 4. Once stop is set, the next pass asks the
  // switch first and goes straight to the finish call.
  Step(3);
  EXPECT_EQ(calls, 4);
  stop = true;
  Step(2);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(finished, 2);

  // Without a kill switch it runs until stopped.
  int endless = 0;
  engine::RoutineHandle h = tools->InfinieLoop([&] { ++endless; });
  Step(5);
  EXPECT_EQ(endless, 6);
  tools->StopRoutine(h);
  Step(2);
  EXPECT_EQ(endless, 6);
}

TEST_F(IEnumeratorToolsTest, DelayedCallWaitsOnceByItsDescriptor) {
  struct Case {
    const char* name;
    engine::YieldInstruction wait;
    int expectedFrame;
  };
  // Half speed pulls the two clocks apart, so that the scaled and the real second need different
  // numbers of frames.
  engine::Time::SetTimeScale(0.5f);
  const std::vector<Case> cases = {
      // Started between frames, at game time 0.125 and real time 0.25.
      {"one frame", engine::YieldInstruction(), 1},
      {"end of frame", engine::WaitForEndOfFrame(), 1},
      {"scaled second", engine::WaitForSeconds(1), 9},
      {"real second", engine::WaitForSecondsRealtime(1), 5},
  };
  Step(1);
  const int base = engine::Time::frameCount();
  // A value of -1 stands for a call that did not happen within the frames stepped.
  std::vector<int> calledAt(cases.size(), -1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The index is captured by value because the loop variable has changed by the time the
    // callback runs.
    tools->DelayedCall([&, i] { calledAt[i] = engine::Time::frameCount() - base; }, cases[i].wait);
  }
  // The real second ends at 0.25 + 1 = 1.25, which the fourth frame only reaches, so the fifth
  // fires. The scaled one ends at 1.125, reached in the eighth frame and passed in the ninth.
  Step(12);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(calledAt[i], cases[i].expectedFrame) << cases[i].name;
}

TEST_F(IEnumeratorToolsTest, NumberOfFramesCountsEndOfFrameWaits) {
  std::vector<int> calledAt;
  auto record = [&] { calledAt.push_back(engine::Time::frameCount()); };
  // With zero or a negative count there is nothing to wait for, and the callback runs inside the
  // call, still in frame 0.
  tools->NumberOfFrames(record, 0);
  tools->NumberOfFrames(record, -3);
  EXPECT_EQ(calledAt, (std::vector<int>{0, 0}));
  // An empty callback is accepted: the test goes on if the call simply returns.
  tools->NumberOfFrames(nullptr, 0);

  calledAt.clear();
  auto starter = engine::GameObject::Create("Starter")->AddComponent<OnUpdate>();
  // Starting from Update places the calls inside frame 1, whose end is still to come and counts as
  // the first wait.
  starter->call = [&] {
    tools->NumberOfFrames(record, 1);
    tools->NumberOfFrames(record, 3);
  };
  Step(5);
  // Started in frame 1: 1 ends at the end of frame 1, 3 at the end of the second frame after it.
  EXPECT_EQ(calledAt, (std::vector<int>{1, 3}));
}

TEST_F(IEnumeratorToolsTest, FailingCallbackEndsOnlyItsRoutine) {
  engine::testing::LogCapture log;
  int good = 0;
  int bad = 0;
  tools->InfinieLoop([&] {
    // The first call is made at the start, so the throw happens in the first frame. The count then
    // stays at 2, while the other loop goes on to 1 + 3 = 4.
    if (++bad == 2) throw std::runtime_error("loop failed");
  });
  tools->InfinieLoop([&] { ++good; });
  Step(3);
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(good, 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "loop failed"));
}

TEST_F(IEnumeratorToolsTest, ManagerDetachesAndKeepsRoutinesAcrossSceneLoads) {
  int calls = 0;
  tools->InfinieLoop([&] { ++calls; });
  Step(1);  // Start has run
  EXPECT_TRUE(tools->transform().parent().IsNull());
  engine::SceneManager::LoadScene(1);
  Step(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Other");
  ASSERT_TRUE(static_cast<bool>(tools));
  // One call at the start, one in the frame before the load and three after it: no pass was lost
  // in the change of scene.
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(IEnumeratorTools::Instance(), tools);
}

TEST_F(IEnumeratorToolsTest, SecondManagerIsDestroyed) {
  auto extra = engine::GameObject::Create("Extra");
  extra->AddComponent<IEnumeratorTools>();
  Step(1);
  // The whole game object goes, not just the extra component, and the instance remains the first
  // manager.
  EXPECT_FALSE(static_cast<bool>(extra));
  EXPECT_EQ(IEnumeratorTools::Instance(), tools);
}

}  // namespace ienumeratortools_test
