#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace engine {

// Turns a host name into numeric addresses ("93.184.215.14", "2606:2800::1"), best first. It may block for as long
// as it likes and need not watch for a stop: LookUpHost runs it on a thread of its own.
using NameResolver = std::function<std::vector<std::string>(const std::string& host)>;

// The system's resolver (getaddrinfo).
std::vector<std::string> SystemResolve(const std::string& host);

enum class LookupResult { Found, NotFound, TimedOut, Stopped };

struct HostAddresses {
  LookupResult result = LookupResult::NotFound;
  // Numeric, in the resolver's order; empty unless found.
  std::vector<std::string> addresses;
};

// A numeric host comes back at once. A name goes to `resolver` (the system's when empty) on a helper thread while the
// caller waits for its answer, for `timeout` (0 or less: no limit) or for `stop`, whichever comes first. A stop or a
// time-out never waits for the resolver: the lookup is left to end by itself, holding nothing but its own copies of
// the name and the resolver. Answers that are not numeric addresses are dropped.
HostAddresses LookUpHost(const std::string& host, std::chrono::milliseconds timeout, std::stop_token stop = {},
                         NameResolver resolver = {});

// Lookups whose helper thread has not ended yet, given up on or not.
std::size_t RunningLookups();
// Blocks until no lookup runs or the bound passes; false then. For tests and tools that must leave no thread behind.
bool WaitForLookups(std::chrono::milliseconds bound);

}  // namespace engine
