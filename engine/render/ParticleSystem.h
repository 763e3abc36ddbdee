#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
// What happens to the object once the system has stopped by itself (its particles all gone).
enum class ParticleSystemStopAction { None, Disable, Destroy };

// A particle effect without particles: it keeps the emission clock. A system emits for `duration` (again and
// again when looping); once it stops emitting, its last particles live `startLifetime` more, and then it has
// stopped. Played on enable when playOnAwake; deactivating its object stops and clears it.
class ParticleSystem : public Behaviour {
  ENGINE_TYPE(ParticleSystem, "Engine.ParticleSystem", Behaviour)

 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  };

  ParticleSystem() = default;
  ~ParticleSystem() override;

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }

  // Starts from the beginning, or resumes when paused; a playing system goes on. withChildren: the systems
  // on child objects too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes the live particles; a system that no longer emits has then stopped.
  void Clear(bool withChildren = true);

  // Emitting, or waiting for its start delay, or with particles still alive after emission ended.
  bool isPlaying() const;
  bool isEmitting() const { return run_->emitting && !run_->paused; }
  bool isPaused() const { return run_->paused; }
  bool isStopped() const { return !run_->alive; }
  bool IsAlive() const { return run_->alive; }
  // Seconds into the current emission cycle.
  float time() const { return run_->time; }

  // One frame of the system's clock (the engine calls it after Update).
  void Simulate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Run {
    bool alive = false;     // emitting, delayed, or particles left
    bool emitting = false;
    bool paused = false;
    float delayLeft = 0.0f;
    float time = 0.0f;
    float lifeLeft = 0.0f;  // after emission ended
  };

  template<class F>
  void ForSystems(bool withChildren, F f);
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  void Finish();

  MainModule main_;
  NonSerialized<Run> run_;
  // The systems a call reaches, in storage kept between calls.
  SnapshotBuffer<Ref<ParticleSystem>> systems_;
};

}  // namespace engine
