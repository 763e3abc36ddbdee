#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "services/realtime/RoomServer.h"
#include "services/realtime/Transport.h"

namespace services::realtime {

// The client's connection to a room server in another process, over ENet: channel 0 reliable and ordered,
// channel 1 unreliable and sequenced. Pumped by Service() on the client's main thread.
class EnetClientTransport final : public IClientTransport {
 public:
  // Throws std::runtime_error when the host name does not resolve or no socket can be made.
  EnetClientTransport(const std::string& host, int port, Events events);
  ~EnetClientTransport() override;

  void Send(Channel channel, SharedBytes bytes) override;
  void Flush() override;
  void Service() override;
  void Close() override;
  int RoundTripTime() const override;
  double LocalTime() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A room server's listening end on ENet. One thread calls Service in a loop; it hands connections and messages
// to the server, steps it, and sends what it answered.
class EnetRoomHost {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port
    std::size_t maxPeers = 4000;
  };

  // Throws std::runtime_error when it cannot bind.
  EnetRoomHost(RoomServer& server, Options options);
  ~EnetRoomHost();
  EnetRoomHost(const EnetRoomHost&) = delete;
  EnetRoomHost& operator=(const EnetRoomHost&) = delete;

  int port() const;
  // Waits at most `timeoutMs` for traffic, handles everything that came, steps the server and flushes.
  void Service(int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Once per process, before any ENet call.
void EnsureEnet();

}  // namespace services::realtime
