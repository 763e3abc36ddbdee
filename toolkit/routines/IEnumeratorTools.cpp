/*
 * Starts delayed calls, loops, timers and frame counts as coroutines on the very component they
 * are called on. Each member moves its callbacks into a free routine in the unnamed namespace,
 * whose frame then owns them, and returns the handle. The routines use nothing of the component
 * itself.
 */
#include "toolkit/routines/IEnumeratorTools.h"

#include "engine/core/Destroy.h"
#include "engine/core/Time.h"

namespace {

engine::Routine DelayedCallRoutine(std::function<void()> methodToCall, engine::YieldInstruction waitType) {
  co_await waitType;
  // Not tested first, so methodToCall must not be empty.
  methodToCall();
}

engine::Routine LoopRoutine(std::function<void()> methodToCall, engine::YieldInstruction waitType,
                            std::function<bool()> killSwitchPredicate, std::function<void()> onFinishCall) {
  for (;;) {
    // Tested before every call, the first included: a switch that is already true gives
    // onFinishCall alone. Without a switch the loop has no end of its own.
    if (killSwitchPredicate && killSwitchPredicate()) {
      if (onFinishCall) onFinishCall();
      co_return;
    }
    methodToCall();
    co_await waitType;
  }
}

// Each pass adds one frame's real time whatever waitType is, so the timer lasts its duration only
// when the wait is one frame long. With a duration of 1 and frames of 0.25 it reports 0.25, 0.5,
// 0.75 and 1; 0 is never reported, and no wait follows the last report.
engine::Routine TimerRoutine(float duration, std::function<void(float)> methodToCall,
                             engine::YieldInstruction waitType, std::function<void()> onFinishCall) {
  float progress = 0.0f;
  for (;;) {
    // A zero duration is over at once (0 / 0 would never reach 1).
    progress = duration > 0.0f ? progress + engine::Time::unscaledDeltaTime() / duration : 1.0f;
    if (progress >= 1.0f) {
      methodToCall(1.0f);
      if (onFinishCall) onFinishCall();
      co_return;
    }
    methodToCall(progress);
    co_await waitType;
  }
}

engine::Routine FramesRoutine(std::function<void()> methodToCall, int freamNumber) {
  // A named wait: this compiler mishandles temporaries inside a co_await expression.
  engine::WaitForEndOfFrame endOfFrame;
  // A count of 3 waits for three ends of frame; zero or less goes straight to the call.
  for (int i = 0; i < freamNumber; ++i) co_await endOfFrame;
  if (methodToCall) methodToCall();
}

}  // namespace

engine::RoutineHandle IEnumeratorTools::DelayedCall(std::function<void()> methodToCall,
                                                    engine::YieldInstruction waitType) {
  return StartRoutine(DelayedCallRoutine(std::move(methodToCall), std::move(waitType)));
}

engine::RoutineHandle IEnumeratorTools::InfinieLoop(std::function<void()> methodToCall,
                                                    engine::YieldInstruction waitType,
                                                    std::function<bool()> killSwitchPredicate,
                                                    std::function<void()> onFinishCall) {
  return StartRoutine(LoopRoutine(std::move(methodToCall), std::move(waitType), std::move(killSwitchPredicate),
                                  std::move(onFinishCall)));
}

engine::RoutineHandle IEnumeratorTools::Timer(float duration, std::function<void(float)> methodToCall,
                                              engine::YieldInstruction waitType, std::function<void()> onFinishCall) {
  return StartRoutine(TimerRoutine(duration, std::move(methodToCall), std::move(waitType), std::move(onFinishCall)));
}

engine::RoutineHandle IEnumeratorTools::NumberOfFrames(std::function<void()> methodToCall, int freamNumber) {
  return StartRoutine(FramesRoutine(std::move(methodToCall), freamNumber));
}

void IEnumeratorTools::Start() {
  // Its routines must go on across scene changes.
  transform().SetParent(nullptr);
  engine::DontDestroyOnLoad(&gameObject());
}
