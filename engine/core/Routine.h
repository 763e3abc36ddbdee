#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;
class Routine;

namespace detail {
struct RoutineState;
class RoutineScheduler;
}

// What a routine waits for. Every wait kind below is one of these, so a wait can also be kept and reused:
//   YieldInstruction wait = WaitForSeconds(1.0f);  co_await wait;
class YieldInstruction {
 public:
  enum class Kind { NextFrame, EndOfFrame, FixedUpdate, Seconds, SecondsRealtime, Until, While, Operation };

  YieldInstruction() = default;  // one frame

  Kind kind() const { return kind_; }
  double seconds() const { return seconds_; }

  bool await_ready() const noexcept { return false; }
  template<class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) const {
    Suspend(h.promise().state);
  }
  void await_resume() const noexcept {}

 protected:
  YieldInstruction(Kind kind, double seconds, std::function<bool()> predicate, std::shared_ptr<AsyncOperation> op)
      : kind_(kind), seconds_(seconds), predicate_(std::move(predicate)), operation_(std::move(op)) {}

 private:
  friend struct detail::RoutineState;
  friend class detail::RoutineScheduler;
  void Suspend(detail::RoutineState* state) const;

  Kind kind_ = Kind::NextFrame;
  double seconds_ = 0;
  std::function<bool()> predicate_;
  std::shared_ptr<AsyncOperation> operation_;
};

// Resumes in the next frame's routine pass (after Update).
struct NextFrame : YieldInstruction {
  NextFrame() = default;
};
// Resumes at the end of the frame, after LateUpdate.
struct WaitForEndOfFrame : YieldInstruction {
  WaitForEndOfFrame() : YieldInstruction(Kind::EndOfFrame, 0, {}, {}) {}
};
// Resumes after the next fixed step.
struct WaitForFixedUpdate : YieldInstruction {
  WaitForFixedUpdate() : YieldInstruction(Kind::FixedUpdate, 0, {}, {}) {}
};
// Scaled game seconds.
struct WaitForSeconds : YieldInstruction {
  explicit WaitForSeconds(float seconds) : YieldInstruction(Kind::Seconds, seconds, {}, {}) {}
};
// Real seconds (the Context's clock).
struct WaitForSecondsRealtime : YieldInstruction {
  explicit WaitForSecondsRealtime(float seconds) : YieldInstruction(Kind::SecondsRealtime, seconds, {}, {}) {}
};
// Until the predicate holds, asked in each frame's routine pass.
struct WaitUntil : YieldInstruction {
  explicit WaitUntil(std::function<bool()> predicate) : YieldInstruction(Kind::Until, 0, std::move(predicate), {}) {}
};
struct WaitWhile : YieldInstruction {
  explicit WaitWhile(std::function<bool()> predicate) : YieldInstruction(Kind::While, 0, std::move(predicate), {}) {}
};
// Until the operation is done (scene loads, HTTP requests).
struct WaitForOperation : YieldInstruction {
  explicit WaitForOperation(std::shared_ptr<AsyncOperation> op)
      : YieldInstruction(Kind::Operation, 0, {}, std::move(op)) {}
};
inline WaitForOperation operator co_await(std::shared_ptr<AsyncOperation> op) {
  return WaitForOperation(std::move(op));
}

// A C++20 coroutine run by a behaviour: `Routine Blink() { for (;;) { ...; co_await WaitForSeconds(1); } }`
// started with StartRoutine(Blink()). `co_await Other()` runs a nested routine to its end.
// Capture nothing by reference in a coroutine lambda: the lambda object dies before the routine does.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> parent;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception();
  };

  // Nested routine: runs at once inside the caller's routine; the caller resumes when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(h_); }
  Awaiter operator co_await() && { return Awaiter{h_}; }

  Handle handle() const { return h_; }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Names one started routine; zero is none.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
