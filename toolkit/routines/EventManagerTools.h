#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

namespace HalvernTools {

enum class EventTimeMode : std::uint8_t { Scaled = 0, Unscaled = 1 };

// A per-frame scheduler of small entries (delayed calls, loops, timers), stepped from the last started to the
// first until each reports done. The persistent object "EventManagerTools" is made on first use.
class EventManagerTools : public engine::Behaviour {
  ENGINE_TYPE(EventManagerTools, "HalvernTools.EventManagerTools", engine::Behaviour)

 public:
  class EventEntryBase {
   public:
    virtual ~EventEntryBase() = default;
    // One step; true when the entry is done.
    virtual bool OperateAndCheck() { return false; }
    virtual void Initialize() {}
  };

  // Calls on its (framesToWait + 1)-th step.
  class DelayedFramesCallEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    std::function<void()> methodToCall = [] {};
    int framesToWait = 1;
  };

  // Calls at the first step whose game time is above the start plus the wait. In Unscaled mode the wait is
  // multiplied by the time scale, which tracks real time only while the scale is steady.
  class DelayedTimeCallEventEntry : public EventEntryBase {
   public:
    DelayedTimeCallEventEntry();
    bool OperateAndCheck() override;
    void Initialize() override;
    EventTimeMode eventTimeMode = EventTimeMode::Scaled;
    std::function<void()> methodToCall = [] {};
    float waitForSeconds = 0;

   private:
    float startTime = 0;
  };

  class DelayedPredicateCallEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    std::function<bool()> waitUntil;
    std::function<void()> methodToCall = [] {};
  };

  // Calls onFinishCall whenever waitEvery holds, and once more when the kill switch ends it.
  class InfiniteLoop_PredicateEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    std::function<bool()> waitEvery;
    std::function<bool()> killSwitchPredicate;
    std::function<void()> onFinishCall = [] {};
  };

  // After each call the next is due one wait after lastUpdateTime + wait: calls come every two waits.
  class InfiniteLoop_ThresholdEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    EventTimeMode eventTimeMode = EventTimeMode::Scaled;
    std::function<bool()> killSwitchPredicate;
    std::function<void()> methodToCall = [] {};
    std::function<void()> onFinishCall = [] {};
    float waitForSeconds = 0;

   private:
    float lastUpdateTime = 0;
  };

  class InfiniteLoop_DeltaTimeEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    std::function<bool()> killSwitchPredicate;
    std::function<void()> methodToCall = [] {};
    std::function<void()> onFinishCall = [] {};
  };

  // Reports progress from just above 0 to exactly 1.
  class Timer_DeltaTimeEventEntry : public EventEntryBase {
   public:
    bool OperateAndCheck() override;
    EventTimeMode eventTimeMode = EventTimeMode::Scaled;
    std::function<void(float)> methodToCall = [](float) {};
    std::function<void()> onFinishCall = [] {};
    float duration = 0;

   private:
    float t = 0;
  };

  EventManagerTools() = default;

  static engine::Ref<EventManagerTools> Instance();
  // The first step comes in the scheduler's next pass. There is no cancel: loops end through their kill switch.
  static void StartEvent(std::shared_ptr<EventEntryBase> entry);

  // Copied from the engine at the start of each scheduler pass.
  inline static engine::PerContext<float> time;
  inline static engine::PerContext<float> timeScale{1.0f};
  inline static engine::PerContext<float> deltaTime;
  inline static engine::PerContext<float> unscaledDeltaTime;
  // Live entries.
  inline static engine::PerContext<int> entriesCount;

  const std::vector<std::shared_ptr<EventEntryBase>>& deltaUpdateEntries() const { return *entries_; }

  void Update() override;

 private:
  inline static engine::PerContext<engine::Ref<EventManagerTools>> instance;
  engine::NonSerialized<std::vector<std::shared_ptr<EventEntryBase>>> entries_;
};

}  // namespace HalvernTools
