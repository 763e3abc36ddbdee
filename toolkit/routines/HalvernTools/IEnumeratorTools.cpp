/*
 * Runs delayed calls, loops, timers and sprite downloads as coroutines on one shared runner
 * object. The public starters are static: each finds or makes the runner through Instance, moves
 * its arguments into a private routine and returns the handle. Timers take their step size from
 * PassAmount and their wait from PassWait, which must agree on frames or physics steps. A download
 * answers its callback with null when the request or the decoding fails.
 */
#include "toolkit/routines/HalvernTools/IEnumeratorTools.h"

#include <utility>

#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/net/Http.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace HalvernTools {

namespace {

engine::PerContext<engine::Ref<IEnumeratorTools>> routineRunner;

// Real seconds per physics step: a step covers fixedDeltaTime of game time.
float FixedUnscaledDeltaTime() {
  // A 0.02 step at scale 0.5 lasts 0.04 real seconds. At scale 0 the division is avoided and the
  // plain step is returned.
  const float scale = engine::Time::timeScale();
  return scale > 0 ? engine::Time::fixedDeltaTime() / scale : engine::Time::fixedDeltaTime();
}

float PassAmount(TimerIteration iteration) {
  switch (iteration) {
    case TimerIteration::DeltaTime: return engine::Time::deltaTime();
    case TimerIteration::UnscaledDeltaTime: return engine::Time::unscaledDeltaTime();
    case TimerIteration::FixedDeltaTime: return engine::Time::fixedDeltaTime();
    case TimerIteration::FixedUnscaledDeltaTime: return FixedUnscaledDeltaTime();
  }
  // Reached only by a value cast from outside the enumerators, which then counts as game time.
  return engine::Time::deltaTime();
}

// Addresses may carry credentials in their query; logs get the rest.
std::string ForLog(const std::string& url) { return url.substr(0, url.find('?')); }

// Must stay paired with PassAmount: physics amounts are added once per physics step and frame
// amounts once per frame. Mixing them would make a timer's length depend on the frame rate.
engine::YieldInstruction PassWait(TimerIteration iteration) {
  if (iteration == TimerIteration::FixedDeltaTime || iteration == TimerIteration::FixedUnscaledDeltaTime) {
    return engine::WaitForFixedUpdate();
  }
  return engine::WaitForEndOfFrame();
}

}  // namespace

engine::Ref<IEnumeratorTools> IEnumeratorTools::Instance() {
  engine::Ref<IEnumeratorTools>& current = *routineRunner;
  if (current) return current;
  // A runner already in a scene is taken over before a new one is made, which avoids a second.
  // Only a newly made host is marked here to outlive scene loads.
  current = engine::FindObjectOfType<IEnumeratorTools>();
  if (current) return current;
  engine::Ref<engine::GameObject> host = engine::GameObject::Create("IEnumerator Tools");
  current = host->AddComponent<IEnumeratorTools>();
  engine::DontDestroyOnLoad(host);
  return current;
}

engine::RoutineHandle IEnumeratorTools::DelayedCall(std::function<void()> methodToCall,
                                                    engine::YieldInstruction waitType) {
  // The routines take their parameters by value, so the coroutine frame owns the callbacks after
  // the caller has returned.
  return Instance()->StartRoutine(DelayedCallRoutine(std::move(methodToCall), std::move(waitType)));
}

engine::RoutineHandle IEnumeratorTools::InfiniteLoop(std::function<void()> methodToCall,
                                                     std::optional<InfiniteLoopOptions> options) {
  return Instance()->StartRoutine(LoopRoutine(std::move(methodToCall), options ? std::move(*options) : InfiniteLoopOptions()));
}

engine::RoutineHandle IEnumeratorTools::Timer(float duration, std::function<void(float)> methodToCall,
                                              std::optional<TimerOptions> options) {
  return Instance()->StartRoutine(
      TimerRoutine(duration, std::move(methodToCall), options ? std::move(*options) : TimerOptions()));
}

engine::RoutineHandle IEnumeratorTools::DownloadSprite(std::string url,
                                                       std::function<void(engine::Ref<engine::Sprite>)> sprite) {
  return Instance()->StartRoutine(DownloadRoutine(std::move(url), std::move(sprite)));
}

engine::Routine IEnumeratorTools::DelayedCallRoutine(std::function<void()> methodToCall,
                                                     engine::YieldInstruction waitType) {
  co_await waitType;
  // Called without a test, so methodToCall must not be empty.
  methodToCall();
}

engine::Routine IEnumeratorTools::LoopRoutine(std::function<void()> methodToCall, InfiniteLoopOptions options) {
  for (bool first = true;; first = false) {
    // In After order the first pass skips the call, so nothing is called before the first wait.
    // The call also precedes the kill switch: if the switch turns true during a wait, After still
    // calls once more while Before does not. A switch that is true from the outset leads straight
    // to onFinishCall in both orders.
    if (!first && options.callOrder == CallOrder::After) methodToCall();
    if (options.killSwitchPredicate && options.killSwitchPredicate()) {
      if (options.onFinishCall) options.onFinishCall();
      co_return;
    }
    if (options.callOrder == CallOrder::Before) methodToCall();
    co_await options.waitType;
  }
}

engine::Routine IEnumeratorTools::TimerRoutine(float duration, std::function<void(float)> methodToCall,
                                               TimerOptions options) {
  // The kind of wait is chosen once, but the amount is read on every pass, so a change of time
  // scale takes effect while the timer runs.
  const engine::YieldInstruction wait = PassWait(options.timerIteration);
  float progress = 0;
  // With a duration of 1 and passes of 0.4 the loop reports 0, 0.4 and 0.8; the sum of 1.2 ends it
  // and the line below reports 1. The wait follows each addition, so even a zero duration has one
  // wait between 0 and 1.
  while (progress < 1) {
    methodToCall(progress);
    // A duration of zero or less is already over; adding would never reach 1 (or give NaN).
    progress = duration > 0 ? progress + PassAmount(options.timerIteration) / duration : 1.0f;
    co_await wait;
  }
  methodToCall(1.0f);
  if (options.onFinishCall) options.onFinishCall();
}

engine::Routine IEnumeratorTools::DownloadRoutine(std::string url,
                                                  std::function<void(engine::Ref<engine::Sprite>)> sprite) {
  auto request = engine::HttpRequest::Get(url);
  co_await request;
  // An error page or an empty body is not an image.
  if (request->result() != engine::HttpResult::Success) {
    // The callback is optional, but the warning is logged either way.
    engine::Log::Warning("Could not download the sprite at " + ForLog(url) + ": " + request->error());
    if (sprite) sprite(nullptr);
    co_return;
  }
  engine::Ref<engine::Texture2D> texture = LoadImage(request->text());
  if (!texture) {
    engine::Log::Warning("Could not decode the image downloaded from " + ForLog(url));
    if (sprite) sprite(nullptr);
    co_return;
  }
  // The texture's own size sets the rectangle, so the sprite covers all of it.
  const engine::Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  engine::Ref<engine::Sprite> result = engine::Sprite::Create(texture, whole, engine::Vector2(0.5f, 0.5f));
  if (sprite) sprite(result);
}

engine::Ref<engine::Texture2D> IEnumeratorTools::LoadImage(const std::string& /*bytes*/) {
  // No image decoder is among the project's dependencies, so nothing decodes.
  return nullptr;
}

}  // namespace HalvernTools
