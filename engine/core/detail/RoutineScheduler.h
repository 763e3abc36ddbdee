#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {
class Behaviour;
class Context;
}

namespace engine::detail {

struct RoutineState {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  Routine root;
  std::coroutine_handle<> current;
  YieldInstruction wait;
  bool waiting = false;
  std::uint64_t stamp = 0;  // the pass counter of the wait's kind when the wait began
  double due = 0;
  bool running = false;
  bool finished = false;
  bool ended = false;
  bool stopRequested = false;
  std::exception_ptr error;
  class RoutineScheduler* scheduler = nullptr;

  void SetWait(const YieldInstruction& w);
};

// Runs the routines of one Context, in start order within each pass.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Context& ctx) : ctx_(ctx) {}
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;

  void RunFramePass();   // one frame, seconds, real seconds, until, while, operations
  void RunFixedPass();   // after each fixed step
  void RunEndOfFramePass();
  // Destroys every routine without resuming it.
  void Clear();

 private:
  friend struct RoutineState;
  enum class Pass { Frame, Fixed, EndOfFrame };

  void Run(Pass pass);
  bool Ready(RoutineState& s, Pass pass);
  void Resume(RoutineState& s);
  void Finalize(RoutineState& s);
  void End(RoutineState& s);
  void Compact();
  RoutineState* Find(RoutineHandle handle) const;

  Context& ctx_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::uint64_t nextId_ = 1;
  std::uint64_t framePass_ = 0;
  std::uint64_t fixedPass_ = 0;
  std::uint64_t endPass_ = 0;
  int depth_ = 0;
};

}  // namespace engine::detail
