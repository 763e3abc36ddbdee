/*
 * Reads and sets the current Context's time values, which live in its TimeState; only the realtime
 * calls ask the Context's clock instead. The state is fetched on each call, so results follow
 * whichever Context is current.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
detail::TimeState& T() { return Context::Current().TimeValues(); }
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const auto& t = T();
  return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::deltaTime() {
  const auto& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return Context::Current().Clock().Now(); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return T().timeScale; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
int Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

void Time::SetTimeScale(float scale) {
  // The finite test also catches NaN, which the comparison with zero would let through. Zero is
  // accepted.
  if (!std::isfinite(scale) || scale < 0) {
    Log::Error("Time scale must be a finite value of 0 or more, not {0}", scale);
    return;
  }
  T().timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  // A refused value leaves the former step in place.
  if (!std::isfinite(seconds) || seconds < 0.0001f) {
    Log::Error("Fixed delta time must be at least 0.0001 s, not {0}", seconds);
    return;
  }
  T().fixedDeltaTime = seconds;
}

void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace engine
