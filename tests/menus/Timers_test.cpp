// The server-time reward timers: states, text, clicks, the stored start across widgets, and the clock's loss.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/save/SaveDataManager.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/Destroy.h"
#include "menus/TimerObject.h"
#include "tests/menus/MenuRig.h"

namespace menus_test {
namespace {

// The test plays the server here: the device clock reads a tick count that the tests advance
// themselves, and a zero offset makes that count the server time as well. The tests build timer
// widgets, run frames through Pass so that clock and frames move together, and check state, text,
// clicks and the saved start. The flag serverTimeDownloaded says whether the clock has a reading,
// while TimerStateChanged tells the widgets that it was lost or is on its way back.
constexpr std::int64_t kSecond = 10'000'000;

class Timers : public MenuTest {
 protected:
  std::int64_t now = 133'000'000'000'000'000;
  int ready = 0;
  int notReady = 0;

  Timers() {
    // A quarter of a second is exact in binary, so four frames add up to a whole second with no
    // rounding in the tick count.
    frameLength = 0.25f;
    // The clock's own start-up (its fetches) stays out: the test is the server.
    GlobalTimeManager::Initialized = true;
    // The lambda reads the member on each call, so raising now moves the clock without setting it
    // again.
    GlobalTimeManager::SetDeviceClock([this] { return now; });
    GlobalTimeManager::deviceOffsetFromServer = std::int64_t{0};
  }
  void TearDown() override {
    // The clock is static and its lambda holds this fixture's address, so it is dropped before the
    // fixture goes.
    GlobalTimeManager::SetDeviceClock({});
    MenuTest::TearDown();
  }

  // The length of 20 is in minutes, as the first text 00:20:00 shows. The flag, text and groups
  // are filled in after creation, so a frame has to run before a test reads the widget.
  Ref<TimerObject> Timer(const std::string& name, bool firstTimeReady = false) {
    Ref<TimerObject> t = TimerObject::CreateTimerObject(name, 20, "hh\\:mm\\:ss");
    t->firstTimeReady = firstTimeReady;
    t->timerText = t->gameObject().AddComponent<engine::Text>();
    for (auto* group : {&t->readyObjects, &t->countingObjects, &t->offlineObjects, &t->connectingObjects}) {
      group->push_back(Ref<GameObject>(&Area(name + std::to_string(group->size()))));
    }
    t->OnClickReady.Subscribe([this] { ++ready; });
    t->OnClickNotReady.Subscribe([this] { ++notReady; });
    return t;
  }
  // Real and server time run together.
  void Pass(float seconds) {
    for (int i = 0; i < test_support::FramesIn(seconds, frameLength); ++i) {
      // The clock moves before the step, so the update sees the new time. A quarter-second frame
      // adds 2,500,000 ticks.
      now += static_cast<std::int64_t>(frameLength * kSecond);
      Step();
    }
  }
  // Holds only if the other three groups are off too, so a group left on from the previous state
  // fails the check.
  static bool Shows(const Ref<TimerObject>& t, TimerObject::TimerState state) {
    return *t->timerState == state && t->readyObjects[0]->activeSelf() == (state == TimerObject::TimerState::Ready) &&
           t->countingObjects[0]->activeSelf() == (state == TimerObject::TimerState::Counting) &&
           t->offlineObjects[0]->activeSelf() == (state == TimerObject::TimerState::Offline) &&
           t->connectingObjects[0]->activeSelf() == (state == TimerObject::TimerState::Connecting);
  }
};

TEST_F(Timers, ANewTimerConnectsThenCountsDownAndAClickWhenReadyRestartsIt) {
  GlobalTimeManager::serverTimeDownloaded = false;
  Ref<TimerObject> t = Timer("box");
  Pass(2.0f);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Connecting));
  EXPECT_TRUE(SaveDataManager::SaveData().timerObjectsData.empty()) << "no start from the device clock";
  GlobalTimeManager::serverTimeDownloaded = true;
  Pass(1.0f);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Counting));
  engine::DestroyImmediate(&t->gameObject());
  // The saved start is keyed by name: left in place, it would make the next "box" resume the old
  // countdown instead of beginning at 20:00.
  SaveDataManager::SaveData().timerObjectsData.clear();

  // With the clock known at once the countdown starts with the widget.
  t = Timer("box");
  // A bare Step leaves the clock where it is, so the full length still shows.
  Step();
  EXPECT_EQ(t->timerText->text, "00:20:00");
  Pass(2.0f);
  EXPECT_EQ(t->timerText->text, "00:19:58");
  t->BUTTON_Click();
  EXPECT_EQ(notReady, 1);

  t->SkipMinutes(5);
  // 19:58 less five minutes is 14:58; the quarter second leaves 14:57.75, and the text drops the
  // fraction.
  Pass(0.25f);
  EXPECT_EQ(t->timerText->text, "00:14:57");
  // Whole seconds from here, so that a frame falls on the end itself.
  Pass(0.75f);
  frameLength = 1.0f;
  // 14 x 60 + 57 = 897 frames of one second bring the remaining time to exactly zero, which
  // already counts as ready.
  Pass(14.0f * 60.0f + 57.0f);
  EXPECT_EQ(t->timerText->text, "00:00:00");
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Ready));
  Pass(1.0f);
  EXPECT_EQ(t->timerText->text, "00:00:01") << "past the end it counts up, still ready";
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Ready));

  t->BUTTON_Click();
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Counting));
  // The new countdown starts at the click, not at the end of the old one a second earlier.
  EXPECT_EQ(SaveDataManager::SaveData().timerObjectsData.at(0).startTime, now);
  Pass(1.0f);
  EXPECT_EQ(t->timerText->text, "00:19:59");
}

TEST_F(Timers, TheStartOutlivesTheWidgetAndAFirstTimeReadyTimerIsReadyAtOnce) {
  GlobalTimeManager::serverTimeDownloaded = true;
  Ref<TimerObject> t = Timer("daily");
  Pass(60.0f);
  engine::DestroyImmediate(&t->gameObject());
  // The destroyed widget leaves the static list at once, so its name is free for the next one.
  EXPECT_TRUE(TimerObject::timers->empty());
  Ref<TimerObject> again = Timer("daily");
  Pass(1.0f);
  // About 61 seconds have passed over both widgets, so 20:00 is down to 18:59; a fresh start would
  // show 19:59 or more.
  EXPECT_EQ(again->timerText->text, "00:18:59");
  EXPECT_EQ(SaveDataManager::SaveData().timerObjectsData.size(), 1u);

  Ref<TimerObject> first = Timer("gift", true);
  Pass(0.5f);
  EXPECT_TRUE(Shows(first, TimerObject::TimerState::Ready));
  // Unlike "daily" above, the first "gift" is still alive, so this one is a duplicate.
  Ref<TimerObject> twin = Timer("gift");
  Pass(0.5f);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Duplicate timer names, please check them out."));
}

TEST_F(Timers, LosingTheClockFreezesTheTimerAndAReadyClickWaitsForTheClock) {
  GlobalTimeManager::serverTimeDownloaded = true;
  Ref<TimerObject> t = Timer("box", true);
  Pass(0.5f);
  ASSERT_TRUE(Shows(t, TimerObject::TimerState::Ready));
  // The event alone changes the state, with no frame in between.
  GlobalTimeManager::TimerStateChanged->Invoke(false);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Offline));
  const std::string frozen = t->timerText->text;
  Pass(3.0f);
  EXPECT_EQ(t->timerText->text, frozen);
  t->BUTTON_Click();
  EXPECT_EQ(ready, 0) << "offline: a click does nothing";

  // The next time answer is on its way: the clock has no reading, so the reward waits.
  GlobalTimeManager::TimerStateChanged->Invoke(true);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Connecting));
  Pass(1.0f);
  EXPECT_TRUE(Shows(t, TimerObject::TimerState::Ready));
  // Only the flag drops, without the event, so the timer still shows Ready while the click finds
  // no time to restart from. The refused click uses nothing up: the next one, with the clock back,
  // pays out once.
  GlobalTimeManager::serverTimeDownloaded = false;
  t->BUTTON_Click();
  EXPECT_EQ(ready, 0);
  GlobalTimeManager::serverTimeDownloaded = true;
  t->BUTTON_Click();
  EXPECT_EQ(ready, 1);
}

TEST_F(Timers, ATimerWithoutANameKeepsNoRecord) {
  GlobalTimeManager::serverTimeDownloaded = true;
  // A single space counts as an empty name.
  Timer(" ");
  Pass(1.0f);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error,
                            "Timer Name cannot be empty, please type a name that corresponds with the timer used."));
  EXPECT_TRUE(SaveDataManager::SaveData().timerObjectsData.empty());
}

}  // namespace
}  // namespace menus_test
