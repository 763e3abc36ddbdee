/*
 * Runs the emission clock of an effect as a small state machine kept in Run: start delay,
 * emission, ageing of the last particles, stopped. Play, Stop, Pause and Clear act on this system
 * and, if asked, its children through ForSystems. Simulate moves the clock forward and ends in
 * Finish, which applies the stop action. Simulate is driven by the RenderSystem that OnEnable
 * registers with, and OnDisable unregisters and resets the state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystem::~ParticleSystem() = default;

template<class F>
void ParticleSystem::ForSystems(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Self first, then the children depth first, inactive ones included (they play once activated).
  SnapshotBuffer<Ref<ParticleSystem>>::Lease systems(systems_);
  gameObject().GetComponentsInChildren(*systems, true);
  for (const Ref<ParticleSystem>& ps : *systems) {
    // An earlier f may have run a stop action that destroys objects, so each reference is resolved
    // just before its use.
    if (ParticleSystem* p = ps.TryGet()) f(*p);
  }
}

void ParticleSystem::Play(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
  Run& r = *run_;
  // Resuming leaves the clock, delay and remaining life where the pause found them.
  if (r.paused) {
    r.paused = false;
    return;
  }
  // A system that has ended emission but still has particles passes this test and starts again
  // from time 0.
  if (r.emitting || (r.alive && r.delayLeft > 0.0f)) return;
  r.alive = true;
  r.emitting = true;
  r.time = 0.0f;
  r.delayLeft = std::max(0.0f, main_.startDelay);
  r.lifeLeft = 0.0f;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSystems(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  Run& r = *run_;
  if (!r.alive) return;
  r.paused = false;
  // Nothing has been emitted during the start delay, so even a plain StopEmitting finishes at
  // once.
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || r.delayLeft > 0.0f) {
    r.emitting = false;
    Finish();
    return;
  }
  // Only the change from emitting to not emitting starts the countdown; a repeated Stop must not
  // extend it.
  if (r.emitting) {
    r.emitting = false;
    r.lifeLeft = std::max(0.0f, main_.startLifetime);
  }
}

void ParticleSystem::Pause(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& p) {
    if (p.run_->alive) p.run_->paused = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& p) {
    Run& r = *p.run_;
    // An emitting or delayed system is left running, as there are no particle objects here to
    // remove.
    if (r.alive && !r.emitting && r.delayLeft <= 0.0f) p.Finish();
  });
}

bool ParticleSystem::isPlaying() const { return run_->alive && !run_->paused; }

void ParticleSystem::Finish() {
  Run& r = *run_;
  r.alive = false;
  r.emitting = false;
  r.paused = false;
  r.time = 0.0f;
  r.lifeLeft = 0.0f;
  // The state is reset before the action, so the system already reads as stopped when its object
  // is disabled or destroyed.
  switch (main_.stopAction) {
    case ParticleSystemStopAction::None:
      break;
    case ParticleSystemStopAction::Disable:
      gameObject().SetActive(false);
      break;
    case ParticleSystemStopAction::Destroy:
      Destroy(gameObject());
      break;
  }
}

void ParticleSystem::Simulate(float deltaTime) {
  Run& r = *run_;
  if (!r.alive || r.paused) return;
  float dt = std::max(0.0f, deltaTime * main_.simulationSpeed);
  if (r.delayLeft > 0.0f) {
    // The delay uses up part of the step and the rest goes to emission: a step of 0.5 with 0.2 of
    // delay left emits for 0.3.
    const float used = std::min(dt, r.delayLeft);
    r.delayLeft -= used;
    dt -= used;
    if (r.delayLeft > 0.0f) return;
  }
  if (r.emitting) {
    r.time += dt;
    const float duration = std::max(0.0f, main_.duration);
    if (r.time < duration) return;
    if (main_.loop) {
      // Keeps the overshoot, so 5.2 in a cycle of 5 goes on at 0.2, and steps longer than a cycle
      // wrap too. A duration of 0 is kept away from fmod, which would give NaN.
      r.time = duration > 0.0f ? std::fmod(r.time, duration) : 0.0f;
      return;
    }
    // The part of the step after the end of emission already counts against the last particles' lives.
    dt = r.time - duration;
    r.time = duration;
    r.emitting = false;
    r.lifeLeft = std::max(0.0f, main_.startLifetime);
  }
  // With duration 5, lifetime 2 and a time of 5.5, dt is now 0.5 and 1.5 of life remains.
  r.lifeLeft -= dt;
  if (r.lifeLeft <= 0.0f) Finish();
}

void ParticleSystem::OnEnable() {
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().AddParticles(*this);
  if (main_.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().RemoveParticles(*this);
  Run& r = *run_;
  // Resets without going through Finish, so disabling the object does not set off the stop action.
  r = Run{};
}

}  // namespace engine
