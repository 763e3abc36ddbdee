#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "services/realtime/RoomServer.h"
#include "services/realtime/Transport.h"

namespace engine {
class Context;
}

namespace services::realtime {

// A room server in this process and the connections of the Contexts that use it. Every message takes the
// latency of its client's Context on its way, in each direction, and arrives at the first Step at or after that
// time: a client reads it from its dispatcher on the frame after. The server's clock is the network's clock, so
// network time is exact here.
class InProcessNetwork {
 public:
  struct Options {
    RoomServer::Options server;
    // Seconds. Default: a steady clock from construction (the embedded game's network).
    std::function<double()> clock;
    double defaultLatency = 0.05;
    // Whether the clients' frames step the network (nobody else does): the embedded default.
    bool stepsWithClients = false;
  };

  InProcessNetwork();
  explicit InProcessNetwork(Options options);
  ~InProcessNetwork();
  InProcessNetwork(const InProcessNetwork&) = delete;
  InProcessNetwork& operator=(const InProcessNetwork&) = delete;

  // The network Connect uses when no server is named and none was set for the Context, made on first use.
  static std::shared_ptr<InProcessNetwork> Embedded();
  // How its server checks logins from now on (the embedded backend's check); null lets in any user name.
  // Main thread.
  static void SetEmbeddedAuthenticator(std::shared_ptr<IRealtimeAuthenticator> authenticator);

  RoomServer& Server() { return *server_; }
  double Now() const;

  // One way, in seconds; above zero (std::invalid_argument otherwise). Applies to messages sent from now on.
  void SetLatency(const engine::Context& ctx, double seconds);
  double LatencyOf(const engine::Context& ctx) const;

  // A connection for the current Context. Its events run during Step, outside any Context.
  std::unique_ptr<IClientTransport> Open(IClientTransport::Events events);
  // Hands the server what reached it by now, steps it, and hands the clients what reached them.
  void Step();
  bool StepsWithClients() const { return options_.stepsWithClients; }
  // Messages on their way, both directions.
  std::size_t InFlight() const;

 private:
  class ClientEnd;
  class ServerEnd;

  // One connection, shared by its two ends and the parcels on their way.
  struct Link {
    const engine::Context* ctx = nullptr;
    IClientTransport::Events events;
    bool clientOpen = true;  // false once the client closed it: nothing more reaches it
    bool serverOpen = false;
    RoomServer::PeerId peer = 0;
    double lastUp = 0;    // due times only grow, so each direction stays in order
    double lastDown = 0;
  };
  enum class Kind : std::uint8_t { Open, Message, Close };
  struct Parcel {
    std::shared_ptr<Link> link;
    Kind kind = Kind::Message;
    Channel channel = Channel::Reliable;
    SharedBytes bytes;
  };
  using Queue = std::multimap<std::pair<double, std::uint64_t>, Parcel>;

  void ToServer(const std::shared_ptr<Link>& link, Parcel parcel);
  void ToClient(const std::shared_ptr<Link>& link, Parcel parcel);

  Options options_;
  std::unique_ptr<RoomServer> server_;
  double start_ = 0;
  std::map<const engine::Context*, double> latency_;
  std::uint64_t nextSeq_ = 0;
  Queue toServer_;
  Queue toClients_;
  bool stepping_ = false;
};

}  // namespace services::realtime
