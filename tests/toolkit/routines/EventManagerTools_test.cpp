/*
 * Exercises the scheduler behind StartEvent by running engine frames and reading what the
 * callbacks left behind. A test fills in the fields of an entry, hands it to StartEvent, lets
 * frames pass with Step and compares the recorded marks. entriesCount shows whether entries are
 * still held or have left the scheduler. A pass steps the newest entry first, and several expected
 * lists depend on that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/routines/EventManagerTools.h"

namespace eventmanagertools_test {

using HalvernTools::EventManagerTools;
using HalvernTools::EventTimeMode;

class EventManagerToolsTest : public test_support::ContextFixture {
 protected:
  // A frame of 0.25 s has an exact binary form, so the sums of frame times below can be compared
  // without a tolerance.
  EventManagerToolsTest() { frameLength = 0.25f; }
  // Records "name@frame".
  std::function<void()> Mark(std::string name) {
    // The frame number is read when the callback runs, not when Mark is called. The callback keeps
    // a plain pointer to the fixture, so it must not run after the test object is gone.
    return [this, name] { marks.push_back(name + "@" + std::to_string(engine::Time::frameCount())); };
  }
  template<class E>
  static std::shared_ptr<E> Start(std::shared_ptr<E> e) {
    EventManagerTools::StartEvent(e);
    return e;
  }

  std::vector<std::string> marks;
};

TEST_F(EventManagerToolsTest, FrameDelaysAndReverseStartOrder) {
  auto waitOne = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  waitOne->methodToCall = Mark("default");
  auto now = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  now->methodToCall = Mark("zero");
  now->framesToWait = 0;
  auto later = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  later->methodToCall = Mark("zero-later");
  later->framesToWait = 0;
  // The start order is waitOne, now, later. Within frame 1 the expected list has "zero-later"
  // before "zero", which shows the walk from newest to oldest.
  Start(waitOne);
  Start(now);
  Start(later);
  EXPECT_EQ(*EventManagerTools::entriesCount, 3);
  // A wait of 0 ends in the first frame, and the entry left at its default wait ends one frame
  // later. The third frame would expose a callback that runs twice.
  Step(3);
  EXPECT_EQ(marks, (std::vector<std::string>{"zero-later@1", "zero@1", "default@2"}));
  EXPECT_EQ(*EventManagerTools::entriesCount, 0);

  // The test creates no scheduler itself. The one found here came from StartEvent and stays after
  // its last entry has left.
  engine::Ref<EventManagerTools> scheduler = engine::FindObjectOfType<EventManagerTools>();
  ASSERT_TRUE(static_cast<bool>(scheduler));
  EXPECT_EQ(scheduler->name(), "EventManagerTools");
}

TEST_F(EventManagerToolsTest, TimeDelayNeedsGameTimeStrictlyAboveTheEnd) {
  Step(40);  // game time 10
  ASSERT_FLOAT_EQ(engine::Time::time(), 10.0f);
  // This entry has no callback. It is started so that the scheduler already exists when the timed
  // entry arrives.
  Start(std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>());  // the scheduler copies time 10
  Step(1);
  auto entry = std::make_shared<EventManagerTools::DelayedTimeCallEventEntry>();
  entry->waitForSeconds = 2;
  entry->methodToCall = [&] { marks.push_back(std::to_string(engine::Time::time())); };
  Start(entry);
  // The end lies at 10 + 2 = 12. The frame at exactly 12.0 does not fire, the next one at 12.25
  // does, and the twelve frames run on to 13.25 to catch a second call.
  Step(12);
  EXPECT_EQ(marks, (std::vector<std::string>{std::to_string(12.25f)}));
}

TEST_F(EventManagerToolsTest, UnscaledTimeDelayNeverFiresAtScaleZero) {
  engine::Time::SetTimeScale(0);
  auto entry = std::make_shared<EventManagerTools::DelayedTimeCallEventEntry>();
  entry->eventTimeMode = EventTimeMode::Unscaled;
  entry->waitForSeconds = 1;
  entry->methodToCall = Mark("fired");
  Start(entry);
  // Twenty frames are 5 s of real time against a wait of 1 s. The entry still waits because this
  // kind compares game time even in Unscaled mode, so at scale 0 it stays in the count.
  Step(20);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(*EventManagerTools::entriesCount, 1);
}

TEST_F(EventManagerToolsTest, TimerReportsQuartersThenOne) {
  std::vector<float> seen;
  auto timer = std::make_shared<EventManagerTools::Timer_DeltaTimeEventEntry>();
  timer->duration = 1;
  timer->methodToCall = [&](float t) { seen.push_back(t); };
  timer->onFinishCall = Mark("finished");
  Start(timer);
  // Each frame adds 0.25 of the duration, so 1.0 comes in frame 4, and onFinishCall runs in that
  // same frame. Two spare frames show that nothing is reported after the end.
  Step(6);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(marks, (std::vector<std::string>{"finished@4"}));

  // Unscaled mode moves at scale 0; duration 0 reports 1 at its first step.
  engine::Time::SetTimeScale(0);
  seen.clear();
  auto unscaled = std::make_shared<EventManagerTools::Timer_DeltaTimeEventEntry>();
  unscaled->eventTimeMode = EventTimeMode::Unscaled;
  unscaled->duration = 0.5f;
  unscaled->methodToCall = [&](float t) { seen.push_back(t); };
  Start(unscaled);
  auto instant = std::make_shared<EventManagerTools::Timer_DeltaTimeEventEntry>();
  // The negated value tells this timer's reports from the other's. Being the newer entry it steps
  // first, so -1 precedes the 0.5 of the same frame.
  instant->methodToCall = [&](float t) { seen.push_back(-t); };
  Start(instant);
  Step(3);
  EXPECT_EQ(seen, (std::vector<float>{-1.0f, 0.5f, 1.0f}));
}

TEST_F(EventManagerToolsTest, FailingEntriesAreDroppedWithALogAndTheRestStillRun) {
  engine::testing::LogCapture log;
  // Started first, this loop is stepped last in each pass. Its mark at frame 1 therefore shows
  // that the two failures ahead of it did not cut the pass short.
  auto older = std::make_shared<EventManagerTools::InfiniteLoop_DeltaTimeEventEntry>();
  older->killSwitchPredicate = [] { return false; };
  older->methodToCall = Mark("older");
  Start(older);
  auto failing = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  failing->framesToWait = 0;
  failing->methodToCall = [] { throw std::runtime_error("entry failed"); };
  Start(failing);
  // Never given its predicate: fails at its first step without calling anything.
  auto noPredicate = std::make_shared<EventManagerTools::DelayedPredicateCallEventEntry>();
  noPredicate->methodToCall = Mark("never");
  Start(noPredicate);

  Step(2);
  EXPECT_EQ(marks, (std::vector<std::string>{"older@1", "older@2"}));
  EXPECT_EQ(*EventManagerTools::entriesCount, 1);
  // Two errors over two frames mean one for each failing entry: an entry is removed at its first
  // failure and not tried again.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "entry failed"));
}

TEST_F(EventManagerToolsTest, LoopsAsSpecified) {
  // The threshold loop fires at once, then every two waits.
  auto threshold = std::make_shared<EventManagerTools::InfiniteLoop_ThresholdEventEntry>();
  bool stopThreshold = false;
  threshold->killSwitchPredicate = [&] { return stopThreshold; };
  threshold->waitForSeconds = 0.5f;
  threshold->methodToCall = Mark("tick");
  threshold->onFinishCall = Mark("tick-end");
  Step(4);  // game time 1
  Start(threshold);
  // The first tick is at game time 1.25. Two waits of 0.5 lead to 2.25, which has to be exceeded,
  // so the next tick comes at 2.5, in frame 10. The nine frames end at frame 13, before a third
  // tick is due.
  Step(9);
  stopThreshold = true;
  Step(2);
  EXPECT_EQ(marks, (std::vector<std::string>{"tick@5", "tick@10", "tick-end@14"}));

  // The predicate loop has no per-pass call: onFinishCall runs whenever waitEvery holds, and at the end.
  marks.clear();
  auto predicate = std::make_shared<EventManagerTools::InfiniteLoop_PredicateEventEntry>();
  int step = 0;
  predicate->waitEvery = [&] { return ++step % 2 == 0; };
  predicate->killSwitchPredicate = [&] { return step >= 4; };
  predicate->onFinishCall = Mark("finish");
  Start(predicate);
  // These are frames 16 to 21. The counter is even at frames 17 and 19; at 19 it also reaches 4,
  // but the kill switch takes effect one pass later, which gives the closing call at frame 20 and
  // silence at 21.
  Step(6);
  EXPECT_EQ(marks, (std::vector<std::string>{"finish@17", "finish@19", "finish@20"}));
}

TEST_F(EventManagerToolsTest, EntryStartedFromACallbackFirstStepsNextFrame) {
  auto outer = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  outer->framesToWait = 0;
  outer->methodToCall = [this] {
    auto inner = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
    inner->framesToWait = 0;
    inner->methodToCall = Mark("inner");
    // This runs in the middle of a pass. Even with a wait of 0 the new entry is left for the next
    // pass, so a callback that restarts itself cannot keep one frame busy forever.
    EventManagerTools::StartEvent(inner);
  };
  Start(outer);
  Step(2);
  EXPECT_EQ(marks, (std::vector<std::string>{"inner@2"}));
}

TEST_F(EventManagerToolsTest, SchedulerSurvivesSceneLoads) {
  engine::SceneManager::AddToBuild("Scenes/A.scene", [](engine::Scene) {});
  engine::SceneManager::AddToBuild("Scenes/B.scene", [](engine::Scene) {});
  ctx.Boot(0);
  auto entry = std::make_shared<EventManagerTools::DelayedFramesCallEventEntry>();
  entry->framesToWait = 3;
  entry->methodToCall = Mark("done");
  Start(entry);
  // The load falls inside the three-frame wait. Frame 4 is where the entry would fire without a
  // load, so neither the entry nor its count of frames is lost.
  engine::SceneManager::LoadScene(1);
  Step(5);
  EXPECT_EQ(marks, (std::vector<std::string>{"done@4"}));
}

}  // namespace eventmanagertools_test
