#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace engine {

class Context;

// A long-lived background thread that belongs to one Context. It captures the Context when it starts and touches
// nothing of it but its dispatcher (Post); the owner stops it before the Context goes away (the destructor does).
//   worker.Start(ctx, [](WorkerThread& w) { while (w.SleepFor(2s)) w.Post([] { ... }); });
class WorkerThread {
 public:
  using Body = std::function<void(WorkerThread&)>;

  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread();

  // Runs `body` on a new thread. Throws std::logic_error when already started.
  void Start(Context& ctx, Body body);
  // Started and not yet stopped (the body may have returned by itself).
  bool IsRunning() const { return thread_.joinable(); }
  // Asks the body to end, wakes its sleep, aborts blocking calls that watch stopToken(), and joins. Idempotent;
  // never call it from the body.
  void Stop();

  // For the body.
  bool StopRequested() const { return stop_.stop_requested(); }
  std::stop_token stopToken() const { return stop_.get_token(); }
  // Waits `duration` or until Wake() or Stop(); false when stopping. A Wake() that came while the body was busy ends
  // the next sleep at once.
  bool SleepFor(std::chrono::milliseconds duration);
  // Hands `fn` to the Context's main thread, which runs it at the start of its next frame.
  void Post(std::function<void()> fn, std::string channel = "main");
  Context& context() const { return *ctx_; }

  // Any thread.
  void Wake();

 private:
  Context* ctx_ = nullptr;
  std::mutex mutex_;
  std::condition_variable_any wakeCv_;
  bool woken_ = false;
  std::stop_source stop_;  // set before the thread starts, so the body may read it freely
  std::thread thread_;
};

}  // namespace engine
