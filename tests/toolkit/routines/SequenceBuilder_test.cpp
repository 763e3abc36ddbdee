/*
 * Tests chains of steps that are built with fluent calls and carried out by a shared runner. Run
 * only registers a chain; the runner advances it in its next pass, goes through as many steps as
 * are ready, and removes it when no step is left. Chains are visited newest first, and the
 * expected mark orders rely on this. The tests cover the frame in which each wait ends, the values
 * timers report, and what happens on failures, early removal and scene loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace sequencebuilder_test {

using HalvernTools::SequenceBuilder;
using HalvernTools::SequencerTools;
using HalvernTools::TimerIterationMode;

class SequenceBuilderTest : public test_support::ContextFixture {
 protected:
  SequenceBuilderTest() { frameLength = 0.25f; }
  // Frame numbers at which each mark was recorded.
  std::function<void()> Mark(std::string name) {
    return [this, name] { marks.push_back(name + "@" + std::to_string(engine::Time::frameCount())); };
  }
  // Counts registrations rather than distinct chains, so a chain that was run twice counts as two.
  std::size_t Running() const { return SequencerTools::Instance()->sequences().size(); }

  std::vector<std::string> marks;
};

TEST_F(SequenceBuilderTest, StepsRunInTheRunnersNextPassAndTheChainLeaves) {
  SequenceBuilder::Sequence()->Append(Mark("a"))->Append(Mark("b"))->Run();
  EXPECT_TRUE(marks.empty());
  ASSERT_EQ(Running(), 1u);
  // Neither callback waits for anything, so both run in one pass, and the chain is removed in that
  // pass as well.
  Step(1);
  EXPECT_EQ(marks, (std::vector<std::string>{"a@1", "b@1"}));
  EXPECT_EQ(Running(), 0u);

  engine::Ref<SequencerTools> runner = engine::FindObjectOfType<SequencerTools>();
  ASSERT_TRUE(static_cast<bool>(runner));
  EXPECT_EQ(runner->name(), "Sequencer Tools");
  EXPECT_EQ(runner, SequencerTools::Instance());
}

TEST_F(SequenceBuilderTest, WaitsEndInTheExpectedFrame) {
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<SequenceBuilder>&)> wait;
    float timeScale;
    int expectedFrame;  // 0: not within 12 frames
  };
  const std::vector<Case> cases = {
      {"zero seconds", [](auto& s) { s->WaitForSeconds(0); }, 1, 1},
      {"zero frames", [](auto& s) { s->WaitForFrames(0); }, 1, 1},
      {"one frame", [](auto& s) { s->WaitForFrames(1); }, 1, 2},
      {"three frames", [](auto& s) { s->WaitForFrames(3); }, 1, 4},
      // 0.25 s frames: the wait begins at real time 0 and is over once 1 s has passed.
      {"one second", [](auto& s) { s->WaitForSeconds(1); }, 1, 5},
      {"one second at half scale", [](auto& s) { s->WaitForSeconds(1); }, 0.5f, 9},
      {"scaled at scale 0", [](auto& s) { s->WaitForSeconds(2); }, 0, 0},
      {"unscaled at scale 0", [](auto& s) { s->WaitForSeconds(2, true); }, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own context, so frame numbers start again and expectedFrame can be read
    // from the beginning of the case. The time scale of one case does not carry over either.
    test_support::CurrentContext local;
    engine::Time::SetTimeScale(c.timeScale);
    int calledAt = 0;
    auto seq = SequenceBuilder::Sequence();
    // An empty first step lets the wait begin inside a pass, in frame 1. A wait of one frame
    // therefore ends in frame 2.
    seq->Append([] {});
    c.wait(seq);
    seq->Append([&] { calledAt = engine::Time::frameCount(); })->Run();
    // At half scale 1 s of game time takes 2 s of real time, or eight frames after the first,
    // hence frame 9. A call that does not come leaves calledAt at 0.
    local.Step(12, 0.25f);
    EXPECT_EQ(calledAt, c.expectedFrame);
  }
}

TEST_F(SequenceBuilderTest, ScaledWaitAppliesTheCurrentScaleToAllElapsedRealTime) {
  engine::Time::SetTimeScale(0.5f);
  SequenceBuilder::Sequence()->WaitForSeconds(1)->Append(Mark("done"))->Run();
  Step(7);  // 1.5 real seconds: 0.75 at half scale
  EXPECT_TRUE(marks.empty());
  engine::Time::SetTimeScale(1);
  // Frame 8 is at 1.75 real seconds. Taken at the new scale of 1 that is past the wait of 1 s,
  // while frame 7 still stood at 0.75.
  Step(1);
  EXPECT_EQ(marks, (std::vector<std::string>{"done@8"}));
}

TEST_F(SequenceBuilderTest, TimerReportsZeroRisingValuesAndOneOnce) {
  std::vector<float> seen;
  SequenceBuilder::Sequence()->Timer(0.5f, [&](float t) { seen.push_back(t); })->Append(Mark("after"))->Run();
  // Each frame adds 0.125 / 0.5 = 0.25 after an opening 0 in frame 1, so the end comes in frame 5.
  // The next step runs in that frame, and the sixth shows that 1 is not repeated.
  Step(6, 0.125f);
  EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(marks, (std::vector<std::string>{"after@5"}));
}

TEST_F(SequenceBuilderTest, TimerFollowsTheModeClock) {
  engine::Time::SetTimeScale(0);
  std::vector<float> scaled;
  std::vector<float> unscaled;
  SequenceBuilder::Sequence()->Timer(1, [&](float t) { scaled.push_back(t); })->Run();
  SequenceBuilder::Sequence()
      ->Timer(1, [&](float t) { unscaled.push_back(t); }, TimerIterationMode::DeltaUnscaled)
      ->Run();
  // The first pass reports 0 on either clock. After that each real half second adds 0.5 to the
  // unscaled timer and nothing to the scaled one.
  Step(3, 0.5f);
  EXPECT_EQ(scaled, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(unscaled, (std::vector<float>{0, 0.5f, 1}));
}

TEST_F(SequenceBuilderTest, ZeroDurationTimerReportsOneNotNaN) {
  std::vector<float> seen;
  SequenceBuilder::Sequence()->Timer(0, [&](float t) { seen.push_back(t); })->Append(Mark("after"))->Run();
  Step(2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(std::isnan(seen[0]));
  // Dividing no elapsed time by no duration would give NaN. The timer reports a single 1 instead,
  // without a 0 before it, and does not hold up the next step.
  EXPECT_EQ(seen[0], 1.0f);
  EXPECT_EQ(marks, (std::vector<std::string>{"after@1"}));
}

TEST_F(SequenceBuilderTest, LastWaitUntilEndsTheChainAtTheTopOfTheNextFrame) {
  bool ready = false;
  int asked = 0;
  auto seq = SequenceBuilder::Sequence()->WaitUntil([&] {
    ++asked;
    return ready;
  });
  seq->Run();
  Step(2);
  EXPECT_EQ(Running(), 1u);
  ready = true;
  const int before = asked;
  Step(1);
  EXPECT_EQ(Running(), 0u);
  // The condition is asked once in the closing frame, so a predicate with side effects is not run
  // twice after it turns true.
  EXPECT_EQ(asked, before + 1);
  // The chain has left the runner but still names its last event, so a non-null value here does
  // not mean that the chain is running.
  EXPECT_NE(seq->currentRunningEvent(), nullptr);
}

TEST_F(SequenceBuilderTest, RunTwiceAdvancesTwicePerFrame) {
  int calls = 0;
  auto seq = SequenceBuilder::Sequence()->Timer(10, [&](float) { ++calls; });
  seq->Run();
  seq->Run();
  EXPECT_EQ(Running(), 2u);
  // The same chain is registered twice and so is advanced twice in one pass. Running a chain again
  // neither restarts it nor is ignored.
  Step(1);
  EXPECT_EQ(calls, 2);
}

TEST_F(SequenceBuilderTest, DestroyDuringAWaitStopsTheChain) {
  auto seq = SequenceBuilder::Sequence()->Append(Mark("a"))->WaitForFrames(2)->Append(Mark("b"))->Run();
  Step(1);
  // Without this call "b" would follow in frame 3. The four frames after it go well past that
  // point.
  seq->Destroy();
  Step(4);
  EXPECT_EQ(marks, (std::vector<std::string>{"a@1"}));
  EXPECT_EQ(Running(), 0u);
  seq->Destroy();  // not registered: ignored
}

TEST_F(SequenceBuilderTest, EmptyRunOnlyWarns) {
  engine::testing::LogCapture log;
  SequenceBuilder::Sequence()->Run();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "No events were registered to the sequence, please register events or remove "
                           "unnecessary code."));
  // The runner is looked up directly, without going through Instance, to show that an empty chain
  // does not bring one into being.
  EXPECT_TRUE(engine::FindObjectOfType<SequencerTools>().IsNull());
}

TEST_F(SequenceBuilderTest, StepsAddedAfterRunJoinTheQueue) {
  auto seq = SequenceBuilder::Sequence()->Append(Mark("a"))->WaitForFrames(1)->Run();
  // The chain is already registered here. The new step is placed behind the wait, so it runs in
  // frame 2 and not at once.
  seq->Append(Mark("b"));
  Step(3);
  EXPECT_EQ(marks, (std::vector<std::string>{"a@1", "b@2"}));
}

TEST_F(SequenceBuilderTest, RunnerWalksLastToFirstAndChainsStartedInThePassWait) {
  SequenceBuilder::Sequence()->Append(Mark("first"))->Run();
  SequenceBuilder::Sequence()
      ->Append(Mark("second"))
      ->Append([this] { SequenceBuilder::Sequence()->Append(Mark("inner"))->Run(); })
      ->Run();
  Step(2);
  EXPECT_EQ(marks, (std::vector<std::string>{"second@1", "first@1", "inner@2"}));
}

TEST_F(SequenceBuilderTest, FailingCallbackStopsThePassAndTheChainMovesOn) {
  engine::testing::LogCapture log;
  SequenceBuilder::Sequence()->Append(Mark("older"))->Run();
  SequenceBuilder::Sequence()
      ->Append([] { throw std::runtime_error("boom"); })
      ->Append(Mark("next"))
      ->Run();
  // The failing chain is newer and goes first. Its exception ends the whole pass, so "older" loses
  // this frame too.
  Step(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_TRUE(marks.empty());
  // The failed step is not tried again: its chain goes on with "next", and the older chain catches
  // up in the same frame.
  Step(1);
  EXPECT_EQ(marks, (std::vector<std::string>{"next@2", "older@2"}));
}

TEST_F(SequenceBuilderTest, FailureWhileMovingOnEndsTheChainWithALog) {
  engine::testing::LogCapture log;
  int asked = 0;
  SequenceBuilder::Sequence()
      ->WaitUntil([&]() -> bool {
        // The first question is answered with false and starts the wait. The throw comes when the
        // runner asks again, to see whether it can move on.
        if (++asked > 1) throw std::runtime_error("gone");
        return false;
      })
      ->Append(Mark("never"))
      ->Run();
  Step(3);
  EXPECT_TRUE(marks.empty());
  // Unlike a failing callback, which costs one step, a failure at this point removes the chain.
  // The single error over three frames confirms that it is not asked again.
  EXPECT_EQ(Running(), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gone"));
}

TEST_F(SequenceBuilderTest, ChainsKeepRunningAcrossSceneLoads) {
  engine::SceneManager::AddToBuild("Scenes/A.scene", [](engine::Scene) {});
  engine::SceneManager::AddToBuild("Scenes/B.scene", [](engine::Scene) {});
  ctx.Boot(0);
  SequenceBuilder::Sequence()->WaitForFrames(3)->Append(Mark("done"))->Run();
  // The load happens before the first pass. Frame 4 is also where a wait of three frames ends
  // without a load, so the runner and its chain come through intact.
  engine::SceneManager::LoadScene(1);
  Step(5);
  EXPECT_EQ(marks, (std::vector<std::string>{"done@4"}));
}

}  // namespace sequencebuilder_test
