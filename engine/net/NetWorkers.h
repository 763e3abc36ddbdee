#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace engine {

class Context;

namespace detail {

// The short-lived threads that run one Context's requests and pings. The Context keeps it until its objects are gone
// and its dispatcher still lives, so a job may always post its answer; destroying it cancels and joins every job.
class NetWorkers {
 public:
  using Job = std::function<void(std::stop_token)>;

  NetWorkers() = default;
  NetWorkers(const NetWorkers&) = delete;
  NetWorkers& operator=(const NetWorkers&) = delete;
  ~NetWorkers();

  // The current Context's workers (main thread only).
  static NetWorkers& Current();
  static NetWorkers& Of(Context& ctx);

  // Runs `job` on a new thread. Its stop token fires when the Context goes away.
  void Run(Job job);
  // Jobs that have not returned yet.
  std::size_t Active() const;
  // Blocks until every job has returned (and so has posted its answer), or the bound passes; false then.
  bool WaitIdle(std::chrono::milliseconds bound);

 private:
  struct Entry {
    std::jthread thread;
    std::shared_ptr<bool> done;  // guarded by mutex_
  };
  void ReapLocked();

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::list<Entry> entries_;
  std::size_t active_ = 0;
};

}  // namespace detail
}  // namespace engine
