/*
 * Steps queued entries once per Update and removes each one that reports done or throws.
 * StartEvent initializes an entry and appends it; Update first copies the engine's clocks into
 * static fields, then lets the entries read those, so a whole pass sees the same time. An entry
 * started between passes therefore measures from the previous pass's clock.
 */
#include "toolkit/routines/EventManagerTools.h"

#include <exception>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace HalvernTools {

namespace {

// Game time runs at timeScale times real time, so the wait is converted to game time: 2 seconds at
// scale 0.5 become 1 game second, which takes 2 real seconds.
float WaitOf(EventTimeMode mode, float waitForSeconds) {
  return mode == EventTimeMode::Unscaled ? waitForSeconds * *EventManagerTools::timeScale : waitForSeconds;
}

}  // namespace

// With framesToWait = 1 the first step lowers it to 0 and the second makes the call. Zero or less
// calls at the first step.
bool EventManagerTools::DelayedFramesCallEventEntry::OperateAndCheck() {
  if (framesToWait <= 0) {
    methodToCall();
    return true;
  }
  --framesToWait;
  return false;
}

EventManagerTools::DelayedTimeCallEventEntry::DelayedTimeCallEventEntry() : startTime(*EventManagerTools::time) {}

// StartEvent calls this, so the wait counts from the start of the event and not from when the
// entry was built.
void EventManagerTools::DelayedTimeCallEventEntry::Initialize() { startTime = *EventManagerTools::time; }

bool EventManagerTools::DelayedTimeCallEventEntry::OperateAndCheck() {
  // The comparison is strict: a wait of 0 still needs the clock to have moved past startTime.
  if (*EventManagerTools::time > startTime + WaitOf(eventTimeMode, waitForSeconds)) {
    methodToCall();
    return true;
  }
  return false;
}

bool EventManagerTools::DelayedPredicateCallEventEntry::OperateAndCheck() {
  // waitUntil has no default and must be set; calling an empty std::function throws, and Update
  // then drops the entry.
  if (waitUntil()) {
    methodToCall();
    return true;
  }
  return false;
}

bool EventManagerTools::InfiniteLoop_PredicateEventEntry::OperateAndCheck() {
  if (killSwitchPredicate()) {
    onFinishCall();
    return true;
  }
  if (waitEvery()) onFinishCall();
  return false;
}

bool EventManagerTools::InfiniteLoop_ThresholdEventEntry::OperateAndCheck() {
  if (killSwitchPredicate()) {
    onFinishCall();
    return true;
  }
  const float wait = WaitOf(eventTimeMode, waitForSeconds);
  if (*EventManagerTools::time > lastUpdateTime + wait) {
    lastUpdateTime = *EventManagerTools::time + wait;
    methodToCall();
  }
  return false;
}

bool EventManagerTools::InfiniteLoop_DeltaTimeEventEntry::OperateAndCheck() {
  // The step that sees the kill switch makes only the finishing call, not another methodToCall.
  if (killSwitchPredicate()) {
    onFinishCall();
    return true;
  }
  methodToCall();
  return false;
}

bool EventManagerTools::Timer_DeltaTimeEventEntry::OperateAndCheck() {
  const float delta =
      eventTimeMode == EventTimeMode::Scaled ? *EventManagerTools::deltaTime : *EventManagerTools::unscaledDeltaTime;
  // A zero duration is done at its first step.
  t = duration > 0.0f ? t + delta / duration : 1.0f;
  // With a duration of 2 and steps of 0.5 the reports are 0.25, 0.5, 0.75 and 1. An overshoot such
  // as 1.1 is reported as 1, with onFinishCall in the same step.
  if (t < 1.0f) {
    methodToCall(t);
    return false;
  }
  methodToCall(1.0f);
  onFinishCall();
  return true;
}

engine::Ref<EventManagerTools> EventManagerTools::Instance() {
  engine::Ref<EventManagerTools>& current = *instance;
  if (!current) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("EventManagerTools");
    current = go->AddComponent<EventManagerTools>();
    engine::DontDestroyOnLoad(go);
  }
  return current;
}

void EventManagerTools::StartEvent(std::shared_ptr<EventEntryBase> entry) {
  if (!entry) return;
  entry->Initialize();
  engine::Ref<EventManagerTools> scheduler = Instance();
  scheduler->entries_->push_back(std::move(entry));
  *entriesCount = static_cast<int>(scheduler->entries_->size());
}

void EventManagerTools::Update() {
  *time = engine::Time::time();
  *timeScale = engine::Time::timeScale();
  *deltaTime = engine::Time::deltaTime();
  *unscaledDeltaTime = engine::Time::unscaledDeltaTime();

  auto& list = *entries_;
  // Going downwards, an erase moves only entries already stepped. Entries started by a callback
  // are appended above i, so they wait for the next pass and i still names the current entry when
  // it is erased.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // Hold the entry: its own callback may start others and grow the list under us.
    std::shared_ptr<EventEntryBase> entry = list[static_cast<std::size_t>(i)];
    bool done = false;
    // Caught per entry, so one failure does not keep the others from being stepped.
    try {
      done = entry->OperateAndCheck();
    } catch (const std::exception& e) {
      // A failing entry is dropped; the failure is reported rather than lost.
      engine::Log::Exception(e);
      done = true;
    } catch (...) {
      engine::Log::Error("Unknown exception in a scheduled event entry");
      done = true;
    }
    if (done) list.erase(list.begin() + i);
  }
  *entriesCount = static_cast<int>(list.size());
}

}  // namespace HalvernTools
