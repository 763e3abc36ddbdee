#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Sprite;
class Texture2D;
}

namespace HalvernTools {

enum class CallOrder : int { Before = 0, After = 1 };

// What a timer adds per pass, and what it waits for after it.
enum class TimerIteration : int {
  DeltaTime = 0,               // game time of the last frame; end of frame
  UnscaledDeltaTime = 1,       // real time of the last frame; end of frame
  FixedDeltaTime = 2,          // physics step in game time; next physics step
  FixedUnscaledDeltaTime = 3,  // physics step in real time; next physics step
};

struct InfiniteLoopOptions {
  CallOrder callOrder = CallOrder::Before;
  // Reused for every wait; the default waits one frame.
  engine::YieldInstruction waitType;
  std::function<bool()> killSwitchPredicate;
  std::function<void()> onFinishCall;
};

struct TimerOptions {
  TimerIteration timerIteration = TimerIteration::DeltaTime;
  std::function<void()> onFinishCall;
};

// Timed routines for callers without an object of their own, run on the runner "IEnumerator Tools" (found in the
// loaded scenes, or made and kept across scene loads). Each start returns the routine's handle; stop it with
// Instance()->StopRoutine(handle).
class IEnumeratorTools : public engine::Behaviour {
  ENGINE_TYPE(IEnumeratorTools, "HalvernTools.IEnumeratorTools", engine::Behaviour)

 public:
  // Waits once by `waitType`, then calls.
  static engine::RoutineHandle DelayedCall(std::function<void()> methodToCall, engine::YieldInstruction waitType = {});
  // Calls before or after each wait until the kill switch answers true, then onFinishCall.
  static engine::RoutineHandle InfiniteLoop(std::function<void()> methodToCall,
                                            std::optional<InfiniteLoopOptions> options = std::nullopt);
  // Reports progress from exactly 0 to exactly 1, then onFinishCall.
  static engine::RoutineHandle Timer(float duration, std::function<void(float)> methodToCall,
                                     std::optional<TimerOptions> options = std::nullopt);
  // GETs `url` and hands over a sprite of the whole image with a centred pivot; null when the request fails or the
  // body cannot be decoded.
  static engine::RoutineHandle DownloadSprite(std::string url, std::function<void(engine::Ref<engine::Sprite>)> sprite);

  // The runner: the stored one while alive, else the first in the loaded scenes, else a new one.
  static engine::Ref<IEnumeratorTools> Instance();

 private:
  static engine::Routine DelayedCallRoutine(std::function<void()> methodToCall, engine::YieldInstruction waitType);
  static engine::Routine LoopRoutine(std::function<void()> methodToCall, InfiniteLoopOptions options);
  static engine::Routine TimerRoutine(float duration, std::function<void(float)> methodToCall, TimerOptions options);
  static engine::Routine DownloadRoutine(std::string url, std::function<void(engine::Ref<engine::Sprite>)> sprite);
  // Decodes an encoded image into a new texture sized to it; null when it cannot.
  static engine::Ref<engine::Texture2D> LoadImage(const std::string& bytes);
};

}  // namespace HalvernTools
