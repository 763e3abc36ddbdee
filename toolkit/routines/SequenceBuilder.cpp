/*
 * Builds chains of steps and advances them frame by frame. The builder calls only append step
 * objects to a deque; nothing happens until Run hands the builder to SequencerTools, whose Update
 * then calls SequenceBuilder::Update on each registered chain. That method moves steps from the
 * deque into currentRunningEvent_, calling OnEnter, Update, IsEventFinished and OnExit in that
 * order. A chain leaves the runner through End when its steps are used up, or through Destroy when
 * cancelled.
 */
#include "toolkit/routines/SequenceBuilder.h"

#include <algorithm>
#include <exception>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace HalvernTools {

void SequenceBuilder::SequenceAction::Update() { action(); }

void SequenceBuilder::SequenceWaitForSeconds::OnEnter() { startTime = engine::Time::realtimeSinceStartup(); }

bool SequenceBuilder::SequenceWaitForSeconds::IsEventFinished() {
  float elapsed = engine::Time::realtimeSinceStartup() - startTime;
  // Two real seconds at time scale 0.5 count as one. At scale 0 a positive wait does not end until
  // the scale rises.
  if (!ignoreTimeScale) elapsed *= engine::Time::timeScale();
  return elapsed >= seconds;
}

void SequenceBuilder::SequenceWaitForFrames::OnEnter() { startFrame = engine::Time::frameCount(); }

bool SequenceBuilder::SequenceWaitForFrames::IsEventFinished() {
  // A wait of 3 entered on frame 10 ends on frame 13. A count of 0 or less is met in the pass that
  // enters it.
  return engine::Time::frameCount() - startFrame >= frameCount;
}

void SequenceBuilder::SequenceTimer::OnEnter() { startTime = engine::Time::realtimeSinceStartup(); }

void SequenceBuilder::SequenceTimer::Update() {
  float elapsed = engine::Time::realtimeSinceStartup() - startTime;
  if (iterationMode != TimerIterationMode::DeltaUnscaled) elapsed *= engine::Time::timeScale();
  // A zero (or negative) duration is over at once: report 1 rather than 0/0.
  t = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
  // With a duration of 2, an elapsed time of 0.5 reports 0.25 and one of 2.1 is clamped to 1. The
  // step ends on t reaching 1, so the callback gets exactly 1 before the chain moves on.
  action(t);
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::Sequence() {
  // The constructor is private, so make_shared could not reach it. The builder must be owned by a
  // shared_ptr because the chaining calls use shared_from_this.
  return std::shared_ptr<SequenceBuilder>(new SequenceBuilder());
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::Add(std::unique_ptr<SequenceEvent> step) {
  events_.push_back(std::move(step));
  return shared_from_this();
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::Append(std::function<void()> action) {
  return Add(std::make_unique<SequenceAction>(std::move(action)));
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::WaitForSeconds(float seconds, bool ignoreTimeScale) {
  return Add(std::make_unique<SequenceWaitForSeconds>(seconds, ignoreTimeScale));
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::WaitUntil(std::function<bool()> waitUntil) {
  return Add(std::make_unique<SequenceWaitUntil>(std::move(waitUntil)));
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::Timer(float duration, std::function<void(float)> callback,
                                                        TimerIterationMode iterationMode) {
  return Add(std::make_unique<SequenceTimer>(duration, std::move(callback), iterationMode));
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::WaitForFrames(int frameCount) {
  return Add(std::make_unique<SequenceWaitForFrames>(frameCount));
}

std::shared_ptr<SequenceBuilder> SequenceBuilder::Run() {
  if (events_.empty()) {
    engine::Log::Warning(
        "No events were registered to the sequence, please register events or remove unnecessary code.");
  } else {
    // The runner becomes a co-owner, so the chain lives on even if the caller drops its pointer.
    SequencerTools::AddSequenceBuilder(shared_from_this());
  }
  return shared_from_this();
}

void SequenceBuilder::Destroy() { SequencerTools::RemoveSequenceBuilder(this); }

void SequenceBuilder::End() {
  try {
    // Update calls OnExit only when another step follows, so the last step gets its exit call
    // here. A standard exception from it is logged, and the removal below still takes place.
    if (currentRunningEvent_) currentRunningEvent_->OnExit();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  SequencerTools::RemoveSequenceBuilder(this);
}

void SequenceBuilder::Update() {
  // The runner holds a reference for the whole call, so ending the chain here cannot free it.
  bool knownFinished = false;
  // Steps that finish at once run in the same frame: two appended actions followed by a wait all
  // start in one call. The loop returns at the first step that is still unfinished.
  for (;;) {
    // Moving on from a finished step. A failure here ends the chain; it is logged, not hidden.
    try {
      // The flag carries over the answer from the end of the previous turn, so a WaitUntil
      // predicate is not asked twice for the same finish. On a new frame the flag is false, and
      // the step is tested before its own Update.
      if (!currentRunningEvent_ || knownFinished || currentRunningEvent_->IsEventFinished()) {
        if (events_.empty()) {
          End();
          return;
        }
        if (currentRunningEvent_) currentRunningEvent_->OnExit();
        // The step becomes current before OnEnter, so if OnEnter throws, End still gives that step
        // its OnExit.
        currentRunningEvent_ = std::move(events_.front());
        events_.pop_front();
        currentRunningEvent_->OnEnter();
      }
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
      End();
      return;
    }
    // The step's own work and the test after it are not caught: they reach the runner's pass.
    currentRunningEvent_->Update();
    knownFinished = currentRunningEvent_->IsEventFinished();
    if (!knownFinished) return;
    // Ending here takes the chain off the runner in the same frame its last step finishes, not one
    // frame later.
    if (events_.empty()) {
      End();
      return;
    }
  }
}

engine::Ref<SequencerTools> SequencerTools::Instance() {
  if (!*instance) Init();
  return *instance;
}

void SequencerTools::Init() {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Sequencer Tools");
  *instance = go->AddComponent<SequencerTools>();
  engine::DontDestroyOnLoad(go);
}

void SequencerTools::AddSequenceBuilder(std::shared_ptr<SequenceBuilder> sequenceBuilder) {
  Instance()->sequences_->push_back(std::move(sequenceBuilder));
}

void SequencerTools::RemoveSequenceBuilder(const SequenceBuilder* sequenceBuilder) {
  // Reads the stored runner instead of calling Instance(), so cancelling a chain does not create a
  // runner just to search an empty list.
  SequencerTools* runner = instance->TryGet();
  if (runner == nullptr) return;
  auto& list = *runner->sequences_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::shared_ptr<SequenceBuilder>& s) { return s.get() == sequenceBuilder; });
  if (it != list.end()) list.erase(it);
}

void SequencerTools::Update() {
  auto& list = *sequences_;
  // Going backwards lets a chain remove itself without making the pass skip another. With A, B, C,
  // removing B at index 1 shifts C, which was already visited, and the next index is still A. A
  // callback that only starts a chain appends it behind the walk, so it first runs next frame.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // Callbacks may cancel other chains: an index past the shrunken end has nothing left to visit.
    if (i >= static_cast<int>(list.size())) continue;
    std::shared_ptr<SequenceBuilder> sequence = list[static_cast<std::size_t>(i)];
    sequence->Update();
  }
}

}  // namespace HalvernTools
