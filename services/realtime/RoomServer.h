#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/realtime/Transport.h"

namespace services::realtime {

// Checks a client's custom authentication. `done` is called exactly once, from any thread.
class IRealtimeAuthenticator {
 public:
  struct Request {
    // Secrets: never log them.
    std::string userId;
    std::string token;
    std::string appId;
    std::string appVersion;
  };
  virtual ~IRealtimeAuthenticator() = default;
  virtual void Validate(const Request& request, std::function<void(bool valid)> done) = 0;
};

// An authenticator made of one function, for callers that have the check at hand (the backend service in process).
class FunctionAuthenticator final : public IRealtimeAuthenticator {
 public:
  using Check = std::function<void(const Request&, std::function<void(bool)>)>;
  explicit FunctionAuthenticator(Check check) : check_(std::move(check)) {}
  void Validate(const Request& request, std::function<void(bool)> done) override { check_(request, std::move(done)); }

 private:
  Check check_;
};

namespace detail {
struct ServerCore;
}

// The room server: authentication, lobbies and matchmaking, rooms of at most eight, properties, network objects,
// calls, streams and the room clock. Transports hand it connections and the bytes that arrive on them; it answers
// through each connection's link. One thread drives it. What a client may not do is dropped and logged, and the
// room goes on.
class RoomServer {
 public:
  using PeerId = std::uint32_t;

  struct Options {
    // Seconds, monotonic; the room clock every client reads. Default: a steady clock from construction, so it
    // starts near 0.
    std::function<double()> clock;
    // Null: any client with a user name is let in (tests and benches).
    std::shared_ptr<IRealtimeAuthenticator> authenticator;
    int maxPlayersPerRoom = 8;
    // Log lines to stderr besides the sink.
    bool echoLog = false;
  };

  struct Stats {
    std::uint64_t received = 0;  // messages handled
    std::uint64_t sent = 0;      // messages handed to links (one per receiver)
    std::uint64_t dropped = 0;   // messages or stream items refused
  };

  RoomServer();
  explicit RoomServer(Options options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  PeerId Connect(std::shared_ptr<IServerLink> link);
  void Receive(PeerId peer, Channel channel, const Bytes& bytes);
  // The connection is gone: the peer leaves its room as if it had asked.
  void Disconnected(PeerId peer);
  // Finishes the authentications whose answers came in.
  void Step();
  // The check of later logins; null lets in any client with a user name.
  void SetAuthenticator(std::shared_ptr<IRealtimeAuthenticator> authenticator);

  double Now() const;
  // The server's log: refusals and what it did with them. Never secrets.
  engine::LogSink& Logs();
  Stats stats() const;
  std::size_t RoomCount() const;
  std::size_t PeerCount() const;
  // Players of a room by name (any app version); -1 when there is no such room.
  int PlayersIn(const std::string& roomName) const;

 private:
  std::unique_ptr<detail::ServerCore> core_;
};

}  // namespace services::realtime
