#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace engine {

// Hands work from any thread to the main thread, which runs it at the start of a frame.
class Dispatcher {
 public:
  void Post(std::function<void()> fn, std::string channel = "main");
  void Pause(const std::string& channel);
  void Resume(const std::string& channel);
  bool IsPaused(const std::string& channel) const;
  // Runs what was queued before the call, in post order, leaving paused channels queued; each callback is guarded.
  std::size_t Drain();
  std::size_t Pending() const;

 private:
  struct Item {
    std::uint64_t seq;
    std::function<void()> fn;
  };
  bool TakeNext(std::uint64_t limit, std::function<void()>& out);

  mutable std::mutex mutex_;
  std::uint64_t nextSeq_ = 0;
  std::size_t pending_ = 0;
  std::map<std::string, std::deque<Item>, std::less<>> queues_;
  std::set<std::string, std::less<>> paused_;
};

}  // namespace engine
