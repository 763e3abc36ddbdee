/*
 * Runs network jobs on threads of their own and keeps the list of those threads. Run starts a
 * thread and raises active_; the thread itself marks its entry done and lowers the count under
 * mutex_, then wakes WaitIdle. A finished entry stays in the list until a later Run or the
 * destructor joins it.
 */
#include "engine/net/NetWorkers.h"

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"

namespace engine::detail {

namespace {
PerContext<NetWorkers> workers;
}

NetWorkers& NetWorkers::Current() { return workers.Get(); }

NetWorkers& NetWorkers::Of(Context& ctx) {
  Context::Scope scope(ctx);
  return workers.Get();
}

NetWorkers::~NetWorkers() {
  std::list<Entry> entries;
  {
    std::lock_guard lock(mutex_);
    // Taken out of the member so the joins below run without mutex_: a job that is ending needs
    // that lock, and joining while holding it would deadlock.
    entries.swap(entries_);
  }
  for (Entry& e : entries) e.thread.request_stop();
  // jthread joins as it goes.
  entries.clear();
}

void NetWorkers::ReapLocked() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (*it->done) {
      // The job has returned; only the thread's last instructions are left.
      it->thread.join();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void NetWorkers::Run(Job job) {
  // Held until active_ is raised, so a job that returns at once cannot lower the count first.
  std::lock_guard lock(mutex_);
  ReapLocked();
  auto done = std::make_shared<bool>(false);
  Entry& entry = entries_.emplace_back();
  entry.done = done;
  try {
    entry.thread = std::jthread([this, job = std::move(job), done](std::stop_token stop) {
      try {
        job(stop);
      } catch (...) {
        // A job reports through its answer; nothing may escape a thread.
      }
      {
        std::lock_guard inner(mutex_);
        *done = true;
        --active_;
      }
      idle_.notify_all();
    });
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  ++active_;
}

std::size_t NetWorkers::Active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool NetWorkers::WaitIdle(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, bound, [this] { return active_ == 0; });
}

}  // namespace engine::detail
