#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SnapshotBuffer.h"

namespace engine {

// Points of the frame where engine libraries (physics, motor, animator, tweens, audio, UI, input) run their work.
enum class FramePhase {
  Input,          // after the dispatcher, before the fixed steps
  FixedMotors,    // each fixed step, before FixedUpdate
  FixedSimulate,  // each fixed step, after FixedUpdate: rigid bodies
  FixedTriggers,  // each fixed step, after the simulation: trigger notices
  Update,         // after Update, routines and invokes: scaled tweens, animator
  LateUpdate,     // after LateUpdate: late tweens
  EndOfFrame,     // after end-of-frame routines, before scene loads and deferred destroys
};

// Per-Context registry of hooks. Within a phase, lower order first, then registration order.
class FrameHooks {
 public:
  int Add(FramePhase phase, std::string name, std::function<void()> fn, int order = 0);
  bool Remove(int id);
  bool Remove(std::string_view name);  // every hook of that name
  bool Has(std::string_view name) const;
  std::vector<std::string> Names(FramePhase phase) const;
  // Runs the phase's hooks as they were at the start of the call; each is guarded.
  void Run(FramePhase phase);

 private:
  struct Hook {
    int id;
    FramePhase phase;
    std::string name;
    std::function<void()> fn;
    int order;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Hook>> hooks_;
  SnapshotBuffer<std::shared_ptr<Hook>> due_;
  int nextId_ = 1;
};

}  // namespace engine
