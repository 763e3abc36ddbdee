/*
 * Computes the progress of three loading-bar sources: one waits for its queueable's end event, one
 * measures elapsed game time, and one adds random steps. The first and last advance their stored
 * value inside GetProgress, so calling it twice in a frame moves them twice.
 */
#include "app/loading/ProgressBarComponentBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

ProgressBar_BackEndQueueOperation::ProgressBar_BackEndQueueOperation(const BackEndQueueElement& queueElememnt,
                                                                     std::string requistId) {
  ProgressId = std::move(requistId);
  if (IQueueable* owner = queueElememnt.queueable.TryGet()) {
    std::weak_ptr<State> weak = state_;
    // The handler holds the state weakly, so it does not keep a freed source's state alive.
    owner->requesEnd().Subscribe(std::weak_ptr<const void>(state_), [weak](engine::Ref<engine::Object>, EventArgs) {
      if (auto s = weak.lock()) {
        s->finished = true;
        s->progress = 1.0f;
      }
    });
  }
}

float ProgressBar_BackEndQueueOperation::GetProgress() {
  State& s = *state_;
  if (s.finished) return 1.0f;
  float p = s.progress;
  // Closes a deltaTime share of the gap to 0.9: from 0.5, a 0.1 s frame adds 0.4 * 0.1 = 0.04.
  p += (std::max(p, 0.9f) - p) * engine::Mathf::Clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
  s.progress = p;
  return p;
}

ProgressBar_FakeTimer::ProgressBar_FakeTimer(float duration)
    : m_Duration(duration), m_StartTime(engine::Time::time()) {}

float ProgressBar_FakeTimer::GetProgress() {
  // A wait of no length is over at once (and never divides by zero).
  if (!(m_Duration > 0.0f)) return 1.0f;
  return engine::Mathf::Clamp01((engine::Time::time() - m_StartTime) / m_Duration);
}

float ProgressBar_RandomSummation::GetProgress() {
  const float r1 = engine::Random::value();
  const float r2 = engine::Random::value();
  const float r3 = engine::Random::value();
  t += engine::Time::deltaTime() * r1 * r2 * std::abs(std::sin(engine::Time::time() * (r3 * 0.5f + 0.5f)));
  t = engine::Mathf::Clamp01(t);
  return t;
}
