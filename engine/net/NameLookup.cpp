/*
 * Puts a time limit and a stop around name resolution that offers neither. LookUpHost answers
 * numeric hosts directly and gives other names to a detached thread, which shares an Answer with
 * the caller; the caller may stop waiting first, and the thread's result is then freed unread. A
 * process-wide count rises before such a thread starts and falls as its last step, and
 * WaitForLookups waits for it to reach zero.
 */
#include "engine/net/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

// Short forms such as "127.1" fail inet_pton and go to the resolver like a name.
bool IsNumericAddress(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// Counts the helper threads. Never destroyed: a thread given up on may still end during exit.
class LookupThreads {
 public:
  static LookupThreads& Get() {
    static LookupThreads* threads = new LookupThreads();
    return *threads;
  }
  void Add() {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  void Remove() {
    std::lock_guard lock(mutex_);
    --running_;
    idle_.notify_all();
  }
  std::size_t Running() {
    std::lock_guard lock(mutex_);
    return running_;
  }
  bool WaitIdle(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, bound, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

// Shared by the caller and the helper thread; whoever lets go last frees it.
struct Answer {
  std::mutex mutex;
  // The _any variant is the one whose waits take a stop token.
  std::condition_variable_any cv;
  bool done = false;
  std::vector<std::string> addresses;
};

}  // namespace

std::vector<std::string> SystemResolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list an address once for each type; the search below
  // drops repeats that still come and keeps the first one's place.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
  std::vector<std::string> out;
  for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    char text[NI_MAXHOST];
    // Asks for the digits only, so no reverse lookup is made.
    if (::getnameinfo(ai->ai_addr, ai->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
  }
  ::freeaddrinfo(found);
  return out;
}

HostAddresses LookUpHost(const std::string& host, std::chrono::milliseconds timeout, std::stop_token stop,
                         NameResolver resolver) {
  HostAddresses out;
  if (stop.stop_requested()) {
    out.result = LookupResult::Stopped;
    return out;
  }
  if (IsNumericAddress(host)) {
    out.result = LookupResult::Found;
    out.addresses.push_back(host);
    return out;
  }
  if (host.empty()) return out;
  if (!resolver) resolver = SystemResolve;

  auto answer = std::make_shared<Answer>();
  // Counted before the thread starts; otherwise its Remove could come first and take the unsigned
  // count below zero, or WaitIdle could miss it.
  LookupThreads::Get().Add();
  try {
    std::thread([answer, host, resolver = std::move(resolver)]() mutable {
      std::vector<std::string> found;
      // An exception leaving the thread's function would end the process.
      try {
        found = resolver(host);
      } catch (...) {
        // A resolver that throws has found nothing.
      }
      std::erase_if(found, [](const std::string& a) { return !IsNumericAddress(a); });
      {
        std::lock_guard lock(answer->mutex);
        answer->addresses = std::move(found);
        answer->done = true;
      }
      answer->cv.notify_all();
      // Let go of everything before counting out, so a waiter for the count finds nothing left of this lookup.
      answer.reset();
      resolver = nullptr;
      LookupThreads::Get().Remove();
    }).detach();
  } catch (...) {
    // The thread did not start and will not count itself out. The caller gets the default,
    // NotFound.
    LookupThreads::Get().Remove();
    return out;
  }

  std::unique_lock lock(answer->mutex);
  const auto done = [&] { return answer->done; };
  // Both waits return the state of done at their end, so an answer already in when the time runs
  // out or the stop comes still counts.
  const bool answered = timeout.count() > 0
                            ? answer->cv.wait_for(lock, stop, timeout, done)
                            : answer->cv.wait(lock, stop, done);
  if (!answered) {
    out.result = stop.stop_requested() ? LookupResult::Stopped : LookupResult::TimedOut;
    return out;
  }
  // The thread no longer touches the list once done is set, so it can be moved out. An answer with
  // no numeric address left counts as NotFound.
  out.addresses = std::move(answer->addresses);
  out.result = out.addresses.empty() ? LookupResult::NotFound : LookupResult::Found;
  return out;
}

std::size_t RunningLookups() { return LookupThreads::Get().Running(); }

bool WaitForLookups(std::chrono::milliseconds bound) { return LookupThreads::Get().WaitIdle(bound); }

}  // namespace engine
