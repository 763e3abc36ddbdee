/*
 * Drives coroutines as routines owned by behaviours. Start resumes a body at once; each co_await
 * of an engine wait lands in SetWait, which records the wait and the count of the pass it belongs
 * to, and control falls back to Resume. Run later advances one pass count and resumes the routines
 * that Ready lets through. Nested routines share one RoutineState, whose current handle names the
 * innermost suspended body. States are erased only by Compact at depth zero or by Clear, because a
 * resumed body may itself start or stop routines.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/detail/RoutineScheduler.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// Slack for due times built from sums of rounded steps: ten double steps of 0.1 give
// 0.9999999999999999, which would miss a due time of 1.0 and cost one more pass.
constexpr double kTimeEpsilon = 1e-6;
}

void YieldInstruction::Suspend(detail::RoutineState* state) const {
  if (state != nullptr) state->SetWait(*this);
}

// Chooses who continues when a body ends. A nested routine hands control straight to its parent
// and makes it current again. After an error the parent is not resumed, so control returns to
// Resume, which reports the error and destroys the whole chain.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  detail::RoutineState* state = p.state;
  if (state == nullptr) return std::noop_coroutine();
  if (p.parent && !state->error) {
    state->current = p.parent;
    return p.parent;
  }
  if (!p.parent) state->finished = true;
  return std::noop_coroutine();
}

// Parks the exception for Resume to log. As the parent is never resumed after it, a try block
// around a nested co_await does not catch it.
void Routine::promise_type::unhandled_exception() {
  if (state != nullptr) state->error = std::current_exception();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) {
  promise_type& p = child.promise();
  // The child needs the shared state before it runs, since its own waits find the scheduler
  // through it. Returning the child's handle then starts its body at once, without a trip through
  // the scheduler.
  p.state = parent.promise().state;
  p.parent = parent;
  if (p.state != nullptr) p.state->current = child;
  return child;
}

namespace detail {

// Takes a copy of the wait, so the state doesn't depend on the awaited object. The stamp is the
// count of the pass the wait belongs to, and Ready wants a higher count: a wait set during frame
// pass 7 gets stamp 7 and can't pass before frame pass 8.
void RoutineState::SetWait(const YieldInstruction& w) {
  wait = w;
  waiting = true;
  const TimeState& t = scheduler->ctx_.TimeValues();
  switch (w.kind()) {
    case YieldInstruction::Kind::FixedUpdate:
      stamp = scheduler->fixedPass_;
      break;
    case YieldInstruction::Kind::EndOfFrame:
      stamp = scheduler->endPass_;
      break;
    case YieldInstruction::Kind::Seconds:
      stamp = scheduler->framePass_;
      // The same choice of clock as Time::timeAsDouble: at time 10.0 outside a fixed step, a wait
      // of 1.5 seconds is due at 11.5.
      due = (t.inFixedStep ? t.fixedTime : t.time) + w.seconds();
      break;
    case YieldInstruction::Kind::SecondsRealtime:
      stamp = scheduler->framePass_;
      due = scheduler->ctx_.Clock().Now() + w.seconds();
      break;
    default:
      stamp = scheduler->framePass_;
      break;
  }
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

// Runs the body up to its first wait before returning, so the handle may name a routine that has
// already ended. An empty routine gives the zero handle. The state sits behind a unique_ptr
// because the promise keeps its address while states_ may grow.
RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine) return {};
  auto state = std::make_unique<RoutineState>();
  RoutineState& s = *state;
  s.id = nextId_++;
  s.owner = &owner;
  s.scheduler = this;
  s.root = std::move(routine);
  s.root.handle().promise().state = &s;
  s.current = s.root.handle();
  states_.push_back(std::move(state));
  const RoutineHandle handle{s.id};
  // A raised depth stops Compact from erasing this state while its body runs, even if the body
  // stops other routines.
  ++depth_;
  Resume(s);
  --depth_;
  Compact();
  return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
  // Cleared first so that, after the resume, a true value can only mean that the body reached a
  // new engine wait.
  s.waiting = false;
  s.running = true;
  s.current.resume();
  s.running = false;
  // Must come before the finished test: a root body that throws also reaches its final suspend and
  // sets finished, and its error would go unlogged.
  if (s.error) {
    try {
      std::rethrow_exception(s.error);
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Error("Unknown exception in a routine");
    }
    Finalize(s);
    return;
  }
  if (s.finished || s.stopRequested) {
    Finalize(s);
    return;
  }
  // Suspended by something that is not an engine wait: treat it as one frame.
  if (!s.waiting) s.SetWait(YieldInstruction());
}

void RoutineScheduler::Finalize(RoutineState& s) {
  s.ended = true;
  s.waiting = false;
  // Destroys the root frame and, with it, the nested routines held in that frame. The current
  // handle is left as it was, so ended is what keeps it from being resumed again.
  s.root.Reset();
}

void RoutineScheduler::End(RoutineState& s) {
  if (s.ended) return;
  if (s.running) {
    // Stopped from inside itself: it ends at its next wait.
    s.stopRequested = true;
    return;
  }
  Finalize(s);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (RoutineState* s = Find(handle)) End(*s);
  Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& s : states_) {
    if (s->owner == &owner) End(*s);
  }
  Compact();
}

// A stop request counts at once, even while the body still runs towards its next wait.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const RoutineState* s = Find(handle);
  return s != nullptr && !s->ended && !s->stopRequested;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->ended && !s->stopRequested; }));
}

RoutineState* RoutineScheduler::Find(RoutineHandle handle) const {
  if (!handle) return nullptr;
  for (const auto& s : states_) {
    if (s->id == handle.id) return s.get();
  }
  return nullptr;
}

// Tells whether a waiting routine may go on in this pass. Fixed-step and end-of-frame waits answer
// only to their own pass; the other kinds belong to the frame pass.
bool RoutineScheduler::Ready(RoutineState& s, Pass pass) {
  using Kind = YieldInstruction::Kind;
  const Kind kind = s.wait.kind();
  const TimeState& t = ctx_.TimeValues();
  switch (pass) {
    case Pass::Fixed:
      return kind == Kind::FixedUpdate && s.stamp < fixedPass_;
    case Pass::EndOfFrame:
      return kind == Kind::EndOfFrame && s.stamp < endPass_;
    case Pass::Frame:
      break;
  }
  if (s.stamp >= framePass_) return false;
  switch (kind) {
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      return t.time + kTimeEpsilon >= s.due;
    case Kind::SecondsRealtime:
      return ctx_.Clock().Now() + kTimeEpsilon >= s.due;
    case Kind::Until:
    case Kind::While: {
      bool value = false;
      try {
        // An empty predicate counts as true, which lets Until pass and keeps While waiting.
        value = s.wait.predicate_ ? s.wait.predicate_() : true;
      } catch (...) {
        s.error = std::current_exception();
        // Reports ready so that Run sees the stored error and ends the routine instead of resuming
        // it.
        return true;
      }
      return kind == Kind::Until ? value : !value;
    }
    case Kind::Operation:
      // A null operation counts as done, so awaiting the null result of a refused scene load costs
      // one frame pass.
      return !s.wait.operation_ || s.wait.operation_->isDone();
    default:
      return false;
  }
}

void RoutineScheduler::Run(Pass pass) {
  // The count goes up before the scan; otherwise waits stamped during the previous pass would
  // still look too new.
  switch (pass) {
    case Pass::Frame: ++framePass_; break;
    case Pass::Fixed: ++fixedPass_; break;
    case Pass::EndOfFrame: ++endPass_; break;
  }
  ++depth_;
  // Routines started during the pass are appended and wait for a later pass by their stamp.
  const std::size_t count = states_.size();
  // Walks by index because a resumed body may append to states_ and move its storage. The raised
  // depth keeps entries from being erased, so the first count indexes stay valid.
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& s = *states_[i];
    if (s.ended || !s.waiting || s.stopRequested) continue;
    if (!Ready(s, pass)) continue;
    if (s.error) {  // a throwing predicate
      try {
        std::rethrow_exception(s.error);
      } catch (const std::exception& e) {
        Log::Exception(e);
      } catch (...) {
        Log::Error("Unknown exception in a routine");
      }
      Finalize(s);
      continue;
    }
    Resume(s);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::RunFramePass() { Run(Pass::Frame); }
void RoutineScheduler::RunFixedPass() { Run(Pass::Fixed); }
void RoutineScheduler::RunEndOfFramePass() { Run(Pass::EndOfFrame); }

void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) { return s->ended; });
}

void RoutineScheduler::Clear() {
  for (auto& s : states_) {
    if (!s->ended) Finalize(*s);
  }
  states_.clear();
}

}  // namespace detail

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // On refusal the routine is destroyed with its parameter, and none of its body has run.
  if (!IsAlive() || !gameObject().activeInHierarchy() || !detail::World::IsLive(gameObject())) {
    Log::Error("Routine couldn't be started because the game object '{0}' is inactive!", gameObject().name());
    return {};
  }
  // Start runs the first stretch of the body, so the owner's Context has to be current before the
  // call.
  Context::Scope scope(OwnerContext());
  return OwnerContext().World().routines.Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { OwnerContext().World().routines.Stop(handle); }

void Behaviour::StopAllRoutines() { OwnerContext().World().routines.StopAll(*this); }

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  return OwnerContext().World().routines.IsRunning(handle);
}

}  // namespace engine
