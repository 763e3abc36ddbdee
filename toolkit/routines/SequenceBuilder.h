#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

namespace HalvernTools {

enum class TimerIterationMode { Delta = 0, DeltaUnscaled = 1 };

// One step of a chain.
class SequenceEvent {
 public:
  virtual ~SequenceEvent() = default;
  virtual void Update() {}
  virtual void OnEnter() {}
  virtual void OnExit() {}
  virtual bool IsEventFinished() { return true; }
};

// A chain of steps run once per frame by the runner, across scene loads, until its last step is done:
//   SequenceBuilder::Sequence()->Append(a)->WaitForSeconds(1)->Append(b)->Run();
// Every builder call returns the same builder. Keep the result of Run() to cancel it with Destroy().
class SequenceBuilder : public std::enable_shared_from_this<SequenceBuilder> {
 public:
  class SequenceAction : public SequenceEvent {
   public:
    explicit SequenceAction(std::function<void()> action) : action(std::move(action)) {}
    void Update() override;
    std::function<void()> action;
  };

  class SequenceWaitForSeconds : public SequenceEvent {
   public:
    SequenceWaitForSeconds(float seconds, bool ignoreTimeScale) : seconds(seconds), ignoreTimeScale(ignoreTimeScale) {}
    void OnEnter() override;
    // Real time since the step began, times the time scale of this moment unless ignoreTimeScale.
    bool IsEventFinished() override;
    float seconds;
    bool ignoreTimeScale;
    float startTime = 0;
  };

  class SequenceWaitUntil : public SequenceEvent {
   public:
    explicit SequenceWaitUntil(std::function<bool()> waitUntil) : waitUntil(std::move(waitUntil)) {}
    bool IsEventFinished() override { return waitUntil(); }
    std::function<bool()> waitUntil;
  };

  class SequenceWaitForFrames : public SequenceEvent {
   public:
    explicit SequenceWaitForFrames(int frameCount) : frameCount(frameCount) {}
    void OnEnter() override;
    bool IsEventFinished() override;
    int frameCount;
    int startFrame = 0;
  };

  class SequenceTimer : public SequenceEvent {
   public:
    SequenceTimer(float duration, std::function<void(float)> action, TimerIterationMode iterationMode)
        : duration(duration), action(std::move(action)), iterationMode(iterationMode) {}
    void OnEnter() override;
    void Update() override;
    bool IsEventFinished() override { return t >= 1.0f; }
    float duration;
    std::function<void(float)> action;
    TimerIterationMode iterationMode;
    float startTime = 0;
    float t = 0;
  };

  static std::shared_ptr<SequenceBuilder> Sequence();

  std::shared_ptr<SequenceBuilder> Append(std::function<void()> action);
  std::shared_ptr<SequenceBuilder> WaitForSeconds(float seconds, bool ignoreTimeScale = false);
  std::shared_ptr<SequenceBuilder> WaitUntil(std::function<bool()> waitUntil);
  std::shared_ptr<SequenceBuilder> Timer(float duration, std::function<void(float)> callback,
                                         TimerIterationMode iterationMode = TimerIterationMode::Delta);
  std::shared_ptr<SequenceBuilder> WaitForFrames(int frameCount);

  // Registers with the runner; an empty builder only warns. Running twice advances the chain twice per frame.
  std::shared_ptr<SequenceBuilder> Run();
  // Cancels: no further step of the chain runs (the current one gets no exit call).
  void Destroy();

  // One frame of the chain; the runner calls it.
  void Update();

  // Steps not yet started, and the one running (null before the first).
  const std::deque<std::unique_ptr<SequenceEvent>>& events() const { return events_; }
  SequenceEvent* currentRunningEvent() const { return currentRunningEvent_.get(); }

 private:
  SequenceBuilder() = default;
  std::shared_ptr<SequenceBuilder> Add(std::unique_ptr<SequenceEvent> step);
  void End();

  std::deque<std::unique_ptr<SequenceEvent>> events_;
  std::unique_ptr<SequenceEvent> currentRunningEvent_;
};

// The process-wide runner: the persistent object "Sequencer Tools", walking its chains last to first each frame.
class SequencerTools : public engine::Behaviour {
  ENGINE_TYPE(SequencerTools, "HalvernTools.SequencerTools", engine::Behaviour)

 public:
  SequencerTools() = default;

  // Made on first use.
  static engine::Ref<SequencerTools> Instance();
  static void Init();
  static void AddSequenceBuilder(std::shared_ptr<SequenceBuilder> sequenceBuilder);
  // The first occurrence; a builder not in the list is ignored.
  static void RemoveSequenceBuilder(const SequenceBuilder* sequenceBuilder);

  // Running chains in the order they were started.
  const std::vector<std::shared_ptr<SequenceBuilder>>& sequences() const { return *sequences_; }

  void Update() override;

 private:
  inline static engine::PerContext<engine::Ref<SequencerTools>> instance;
  engine::NonSerialized<std::vector<std::shared_ptr<SequenceBuilder>>> sequences_;
};

}  // namespace HalvernTools
