/*
 * Keeps one queue per channel, while a shared sequence number lets Drain merge them back into post
 * order. The mutex is held only to take an item, not to run it, so a callback may itself call
 * Post, Pause or Resume.
 */
#include "engine/core/Dispatcher.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

void Dispatcher::Post(std::function<void()> fn, std::string channel) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  auto it = queues_.find(channel);
  if (it == queues_.end()) it = queues_.emplace(std::move(channel), std::deque<Item>()).first;
  it->second.push_back(Item{nextSeq_++, std::move(fn)});
  ++pending_;
}

void Dispatcher::Pause(const std::string& channel) {
  std::lock_guard lock(mutex_);
  paused_.insert(channel);
}

void Dispatcher::Resume(const std::string& channel) {
  std::lock_guard lock(mutex_);
  paused_.erase(channel);
}

bool Dispatcher::IsPaused(const std::string& channel) const {
  std::lock_guard lock(mutex_);
  return paused_.contains(channel);
}

// Counts items held on paused channels too.
std::size_t Dispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

// The oldest item posted before `limit` on a channel that is not paused right now; pausing inside a callback
// therefore holds back the rest of that channel at once.
bool Dispatcher::TakeNext(std::uint64_t limit, std::function<void()>& out) {
  std::lock_guard lock(mutex_);
  std::deque<Item>* best = nullptr;
  for (auto& [name, queue] : queues_) {
    if (queue.empty() || queue.front().seq >= limit || paused_.contains(name)) continue;
    // Each queue is in ascending seq, so comparing fronts is enough: of fronts 4 and 2, the item
    // numbered 2 goes first.
    if (best == nullptr || queue.front().seq < best->front().seq) best = &queue;
  }
  if (best == nullptr) return false;
  out = std::move(best->front().fn);
  best->pop_front();
  --pending_;
  return true;
}

std::size_t Dispatcher::Drain() {
  std::uint64_t limit;
  {
    std::lock_guard lock(mutex_);
    // Items posted by running callbacks get this number or higher and wait for the next Drain, so
    // a callback that reposts itself can't keep the loop going.
    limit = nextSeq_;
  }
  std::size_t ran = 0;
  std::function<void()> fn;
  while (TakeNext(limit, fn)) {
    ++ran;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Error("Unknown exception in a dispatched callback");
    }
    // Releases the captures here, outside the lock; otherwise TakeNext would destroy them under
    // the mutex when it assigns the next callback.
    fn = nullptr;
  }
  return ran;
}

}  // namespace engine
