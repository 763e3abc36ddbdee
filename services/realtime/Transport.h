#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "services/realtime/RealtimeTypes.h"

namespace services::realtime {

// Larger messages are refused by both ends.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;

// Reliable: one ordered stream per connection. Unreliable: sequenced, may drop (observed streams only).
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

using Bytes = std::vector<std::uint8_t>;
// One encoded message, shared by every receiver of a broadcast.
using SharedBytes = std::shared_ptr<const Bytes>;

// The client's end of a connection to a room server. Everything runs on the client's main thread.
class IClientTransport {
 public:
  struct Events {
    std::function<void()> connected;
    std::function<void(Channel, SharedBytes)> message;
    std::function<void(DisconnectCause)> closed;
  };

  virtual ~IClientTransport() = default;
  virtual void Send(Channel channel, SharedBytes bytes) = 0;
  // Hands queued sends to the network now.
  virtual void Flush() {}
  // Moves what arrived into the events; called once per frame.
  virtual void Service() {}
  // Ends the connection; no event follows.
  virtual void Close() = 0;
  // Milliseconds.
  virtual int RoundTripTime() const = 0;
  // The server's clock when this end can read it directly (in process), else negative.
  virtual double ExactServerTime() const { return -1.0; }
  // Seconds on a steady clock of this end, for estimating the server's clock from pings.
  virtual double LocalTime() const = 0;
};

// The server's end of one client connection.
class IServerLink {
 public:
  virtual ~IServerLink() = default;
  virtual void Send(Channel channel, const SharedBytes& bytes) = 0;
  // Ends the connection after what was sent.
  virtual void Close() = 0;
};

}  // namespace services::realtime
