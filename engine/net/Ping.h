#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"
#include "engine/net/NameLookup.h"

namespace engine {

// Blocking: milliseconds taken to open a TCP connection to host:port, or -1 when it fails or is stopped. The name is
// looked up with `resolver` (the system's when empty) within the same time-out; a stop ends the lookup too.
int MeasureTcpConnectMs(const std::string& host, int port, int timeoutMs, std::stop_token stop = {},
                        NameResolver resolver = {});

// A round-trip stand-in (unprivileged ICMP is not to be had): times a TCP connect on a worker thread of the current
// Context; the time arrives through its dispatcher at the start of a later frame.
class Ping {
  struct Token {};

 public:
  Ping(Token, std::string host, int port);
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  // Main thread; needs a current Context.
  static std::shared_ptr<Ping> Start(std::string host, int port = 80, int timeoutMs = 5000, NameResolver resolver = {});

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  bool isDone() const { return operation_->isDone(); }
  // Milliseconds; -1 until done, and when the host could not be reached.
  int time() const { return time_; }
  const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

 private:
  std::string host_;
  int port_;
  int time_ = -1;
  std::shared_ptr<AsyncOperation> operation_;
};

inline WaitForOperation operator co_await(const std::shared_ptr<Ping>& ping) {
  return WaitForOperation(ping->operation());
}

}  // namespace engine
