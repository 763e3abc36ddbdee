/*
 * Joins clients and a RoomServer inside one process, with a simulated delay in place of a network.
 * Each end wraps what it sends in a parcel with a due time, held in one of two queues sorted by
 * that time and then by sequence number. Step delivers what is due to the server, steps the
 * server, then delivers what is due to the clients, making their callbacks from inside that call.
 * A shared Link holds the state of both ends and stays alive while a parcel refers to it.
 */
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/detail/SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/core/Context.h"

namespace services::realtime {

namespace {

using detail::SteadySeconds;

// Guards creation of the embedded network and changes of its authenticator; sending and stepping
// do not take it.
std::mutex& EmbeddedMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<IRealtimeAuthenticator>& EmbeddedAuthenticator() {
  static std::shared_ptr<IRealtimeAuthenticator> a;
  return a;
}
// Never destroyed: Contexts that outlive main's locals may still close their connections.
std::shared_ptr<InProcessNetwork>*& EmbeddedNetwork() {
  static std::shared_ptr<InProcessNetwork>* network = nullptr;
  return network;
}

}  // namespace

class InProcessNetwork::ClientEnd final : public IClientTransport {
 public:
  ClientEnd(InProcessNetwork& net, std::shared_ptr<Link> link) : net_(net), link_(std::move(link)) {}
  ~ClientEnd() override { Close(); }

  void Send(Channel channel, SharedBytes bytes) override {
    if (!link_->clientOpen) return;
    net_.ToServer(link_, Parcel{link_, Kind::Message, channel, std::move(bytes)});
  }
  void Service() override {
    // Otherwise a client's Service delivers nothing, and Step has to be called on the network
    // itself.
    if (net_.StepsWithClients()) net_.Step();
  }
  void Close() override {
    if (!link_->clientOpen) return;
    // Takes effect at once on this side: parcels still on their way here are skipped. The server
    // learns of it only when the Close parcel arrives, behind the messages sent earlier.
    link_->clientOpen = false;
    link_->events = {};
    net_.ToServer(link_, Parcel{link_, Kind::Close, Channel::Reliable, nullptr});
  }
  int RoundTripTime() const override {
    // Twice the one-way latency in milliseconds: 0.05 seconds gives 100.
    return static_cast<int>(std::lround(2.0 * net_.LatencyOf(*link_->ctx) * 1000.0));
  }
  // Both ends read one clock, so the server's time needs no estimate.
  double ExactServerTime() const override { return net_.Now(); }
  double LocalTime() const override { return net_.Now(); }

 private:
  InProcessNetwork& net_;
  std::shared_ptr<Link> link_;
};

class InProcessNetwork::ServerEnd final : public IServerLink {
 public:
  ServerEnd(InProcessNetwork& net, std::shared_ptr<Link> link) : net_(net), link_(std::move(link)) {}

  void Send(Channel channel, const SharedBytes& bytes) override {
    if (!link_->serverOpen) return;
    net_.ToClient(link_, Parcel{link_, Kind::Message, channel, bytes});
  }
  void Close() override {
    if (!link_->serverOpen) return;
    // A close from the server's side is not reported back to it: Step calls Disconnected only
    // while this flag is set.
    link_->serverOpen = false;
    net_.ToClient(link_, Parcel{link_, Kind::Close, Channel::Reliable, nullptr});
  }

 private:
  InProcessNetwork& net_;
  std::shared_ptr<Link> link_;
};

InProcessNetwork::InProcessNetwork() : InProcessNetwork(Options()) {}

InProcessNetwork::InProcessNetwork(Options options) : options_(std::move(options)), start_(SteadySeconds()) {
  RoomServer::Options serverOptions = options_.server;
  // Replaces any clock given in the server options, so room time and parcel due times share one
  // timeline.
  serverOptions.clock = [this] { return Now(); };
  server_ = std::make_unique<RoomServer>(std::move(serverOptions));
}

InProcessNetwork::~InProcessNetwork() = default;

std::shared_ptr<InProcessNetwork> InProcessNetwork::Embedded() {
  std::lock_guard lock(EmbeddedMutex());
  std::shared_ptr<InProcessNetwork>*& network = EmbeddedNetwork();
  if (network == nullptr) {
    Options options;
    options.stepsWithClients = true;
    options.server.authenticator = EmbeddedAuthenticator();
    network = new std::shared_ptr<InProcessNetwork>(std::make_shared<InProcessNetwork>(std::move(options)));
  }
  return *network;
}

void InProcessNetwork::SetEmbeddedAuthenticator(std::shared_ptr<IRealtimeAuthenticator> authenticator) {
  std::lock_guard lock(EmbeddedMutex());
  // Kept for a network created later, and passed on as well if one already runs.
  EmbeddedAuthenticator() = authenticator;
  if (EmbeddedNetwork() != nullptr) (*EmbeddedNetwork())->Server().SetAuthenticator(std::move(authenticator));
}

double InProcessNetwork::Now() const {
  if (options_.clock) return options_.clock();
  return SteadySeconds() - start_;
}

void InProcessNetwork::SetLatency(const engine::Context& ctx, double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) {
    throw std::invalid_argument("InProcessNetwork: a latency must be above zero seconds");
  }
  // Counts for parcels queued from now on; those under way keep their due times.
  latency_[&ctx] = seconds;
}

double InProcessNetwork::LatencyOf(const engine::Context& ctx) const {
  auto it = latency_.find(&ctx);
  return it != latency_.end() ? it->second : options_.defaultLatency;
}

std::unique_ptr<IClientTransport> InProcessNetwork::Open(IClientTransport::Events events) {
  auto link = std::make_shared<Link>();
  link->ctx = &engine::Context::Current();
  link->events = std::move(events);
  // The connected callback needs two trips: with a latency of 0.05, an Open sent at 1.00 is due at
  // the server at 1.05, and its answer, if handled right then, at 1.10.
  ToServer(link, Parcel{link, Kind::Open, Channel::Reliable, nullptr});
  return std::make_unique<ClientEnd>(*this, link);
}

void InProcessNetwork::ToServer(const std::shared_ptr<Link>& link, Parcel parcel) {
  // A parcel is never due before the one sent ahead of it, even after the latency drops. Sent at
  // 1.0 with 0.2, the first is due at 1.2; sent at 1.1 with 0.05, the second would be due at 1.15
  // and is raised to 1.2. The sequence number then keeps their order.
  const double due = std::max(Now() + LatencyOf(*link->ctx), link->lastUp);
  link->lastUp = due;
  toServer_.emplace(std::make_pair(due, nextSeq_++), std::move(parcel));
}

void InProcessNetwork::ToClient(const std::shared_ptr<Link>& link, Parcel parcel) {
  const double due = std::max(Now() + LatencyOf(*link->ctx), link->lastDown);
  link->lastDown = due;
  toClients_.emplace(std::make_pair(due, nextSeq_++), std::move(parcel));
}

void InProcessNetwork::Step() {
  // A callback or the server may end up calling Service again; the nested call returns and leaves
  // delivery to the outer loop.
  if (stepping_) return;
  stepping_ = true;
  // Due times and the clock are sums of seconds: what is due at a tick must not slip to the next by a rounding.
  const double now = Now() + 1e-9;
  while (!toServer_.empty() && toServer_.begin()->first.first <= now) {
    // Taken off the queue before handling, because the handler may queue more. The local parcel
    // also keeps the link alive for the reference below.
    Parcel p = std::move(toServer_.begin()->second);
    toServer_.erase(toServer_.begin());
    Link& link = *p.link;
    switch (p.kind) {
      case Kind::Open:
        // Set before Connect, since the server's end drops whatever is sent while this is false.
        link.serverOpen = true;
        link.peer = server_->Connect(std::make_shared<ServerEnd>(*this, p.link));
        ToClient(p.link, Parcel{p.link, Kind::Open, Channel::Reliable, nullptr});
        break;
      case Kind::Message:
        if (link.serverOpen) server_->Receive(link.peer, p.channel, *p.bytes);
        break;
      case Kind::Close:
        if (link.serverOpen) {
          link.serverOpen = false;
          server_->Disconnected(link.peer);
        }
        break;
    }
  }
  server_->Step();
  while (!toClients_.empty() && toClients_.begin()->first.first <= now) {
    Parcel p = std::move(toClients_.begin()->second);
    toClients_.erase(toClients_.begin());
    Link& link = *p.link;
    // Checked for each parcel, as an earlier callback in this loop may have closed the client.
    if (!link.clientOpen) continue;
    switch (p.kind) {
      case Kind::Open:
        if (link.events.connected) link.events.connected();
        break;
      case Kind::Message:
        if (link.events.message) link.events.message(p.channel, std::move(p.bytes));
        break;
      case Kind::Close:
        // Cleared before the callback, so a Close made inside it returns at once and sends nothing
        // back.
        link.clientOpen = false;
        if (link.events.closed) link.events.closed(DisconnectCause::DisconnectByServer);
        link.events = {};
        break;
    }
  }
  stepping_ = false;
}

// Counts opening and closing parcels as well as messages.
std::size_t InProcessNetwork::InFlight() const { return toServer_.size() + toClients_.size(); }

}  // namespace services::realtime
