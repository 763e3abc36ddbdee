#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "toolkit/singletons/MonoSingleton.h"

// Runs small timed routines on its own object for callers without one. Put one in a scene that is loaded
// before the first call (a boot or core scene): callers reach it through Instance() without a test.
// A routine's first steps run inside the start call; stop one with Instance()->StopRoutine(handle).
//
// The wait descriptor is any engine wait (end of frame, next fixed step, scaled or real seconds, until, while);
// the default one waits one frame. It is reused for every wait of the routine.
class IEnumeratorTools : public MonoSingleton<IEnumeratorTools> {
  ENGINE_TYPE(IEnumeratorTools, "IEnumeratorTools", MonoSingleton<IEnumeratorTools>)

 public:
  IEnumeratorTools() = default;

  engine::RoutineHandle DelayedCall(std::function<void()> methodToCall, engine::YieldInstruction waitType = {});
  // Asks the kill switch before every call, the first included.
  engine::RoutineHandle InfinieLoop(std::function<void()> methodToCall, engine::YieldInstruction waitType = {},
                                    std::function<bool()> killSwitchPredicate = {},
                                    std::function<void()> onFinishCall = {});
  // Each pass adds one frame of real time over `duration` to the progress, whatever the wait lasted.
  engine::RoutineHandle Timer(float duration, std::function<void(float)> methodToCall,
                              engine::YieldInstruction waitType = {}, std::function<void()> onFinishCall = {});
  // Calls after `freamNumber` end-of-frame waits; 0 or less calls inside this call.
  engine::RoutineHandle NumberOfFrames(std::function<void()> methodToCall, int freamNumber);

  void Start() override;
};
