/*
 * Keeps one restartable background thread whose body sleeps, wakes and posts work to its Context's
 * dispatcher. SleepFor and Wake share woken_ under mutex_, while stopping goes through stop_,
 * which also interrupts the sleep.
 */
#include "engine/net/WorkerThread.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Context.h"

namespace engine {

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Start(Context& ctx, Body body) {
  if (thread_.joinable()) throw std::logic_error("WorkerThread: already started");
  ctx_ = &ctx;
  {
    std::lock_guard lock(mutex_);
    // Stop leaves this set when the body did not sleep again; kept, it would cut short the next
    // run's first sleep.
    woken_ = false;
  }
  // A stop request cannot be taken back, so a restart needs a new source.
  stop_ = std::stop_source();
  thread_ = std::thread([this, body = std::move(body)] {
    try {
      body(*this);
    } catch (...) {
      // The body reports through Post; nothing may escape a thread.
    }
  });
}

void WorkerThread::Stop() {
  if (!thread_.joinable()) return;
  stop_.request_stop();
  Wake();
  thread_.join();
}

bool WorkerThread::SleepFor(std::chrono::milliseconds duration) {
  std::stop_token stop = stop_.get_token();
  std::unique_lock lock(mutex_);
  wakeCv_.wait_for(lock, stop, duration, [this] { return woken_; });
  // Using up the wake-up here makes several Wake calls before one sleep count as one.
  woken_ = false;
  return !stop.stop_requested();
}

void WorkerThread::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wakeCv_.notify_all();
}

void WorkerThread::Post(std::function<void()> fn, std::string channel) {
  ctx_->GetDispatcher().Post(std::move(fn), std::move(channel));
}

}  // namespace engine
