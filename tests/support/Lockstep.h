#pragma once

// Several clients and the in-process room server on one virtual clock. Each tick moves the clock, steps the
// server (what reached it, then what it answered on its way), then frames every client inside its own Context
// in id order. A message sent at t reaches a client's realtime dispatcher channel at the first tick at or after
// t plus that client's latency (50 ms unless set, never 0), the same on the way to the server, so pings differ
// from client to client and nothing arrives in the tick it was sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/RoomServer.h"

namespace lockstep {

struct ClientOptions {
  double latency = 0.05;
  // 0: the client's id + 1.
  std::uint32_t seed = 0;
};

class Lockstep {
 public:
  explicit Lockstep(double tickSeconds = 1.0 / 60.0, services::realtime::RoomServer::Options server = {})
      : tick_(tickSeconds) {
    if (!(tick_ > 0)) throw std::invalid_argument("Lockstep: a tick must be longer than zero");
    services::realtime::InProcessNetwork::Options options;
    options.server = std::move(server);
    options.clock = [this] { return now_; };
    network_ = std::make_shared<services::realtime::InProcessNetwork>(std::move(options));
  }
  ~Lockstep() {
    // Clients end before the network they are connected to.
    clients_.clear();
  }
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;

  // A new client Context, connected to nothing yet; its realtime client uses this rig's network.
  int AddClient(ClientOptions options = {}) {
    const int id = static_cast<int>(clients_.size());
    engine::ContextOptions o;
    o.echoLog = false;
    o.seed = options.seed != 0 ? options.seed : static_cast<std::uint32_t>(id + 1);
    auto ctx = std::make_unique<engine::Context>(o);
    network_->SetLatency(*ctx, options.latency);
    {
      engine::Context::Scope scope(*ctx);
      services::realtime::RealtimeClient::UseNetwork(network_);
    }
    clients_.push_back(std::move(ctx));
    return id;
  }

  void SetLatency(int client, double seconds) { network_->SetLatency(Client(client), seconds); }

  engine::Context& Client(int id) { return *clients_.at(static_cast<std::size_t>(id)); }
  int ClientCount() const { return static_cast<int>(clients_.size()); }

  // Runs `f` inside the client's Context and returns what it returns.
  template<class F>
  decltype(auto) In(int client, F&& f) {
    engine::Context::Scope scope(Client(client));
    return std::forward<F>(f)();
  }

  void Tick() {
    now_ += tick_;
    network_->Step();
    for (auto& ctx : clients_) ctx->Frame(static_cast<float>(tick_));
  }
  void Run(double seconds) {
    const auto ticks = static_cast<long>(seconds / tick_ + 0.5);
    for (long i = 0; i < ticks; ++i) Tick();
  }
  // Ticks until `done` holds (checked between ticks, outside every Context); false when `maxSeconds` ran out.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
    const auto ticks = static_cast<long>(maxSeconds / tick_ + 0.5);
    for (long i = 0; i < ticks; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  double Now() const { return now_; }
  double TickSeconds() const { return tick_; }
  services::realtime::InProcessNetwork& Network() { return *network_; }
  services::realtime::RoomServer& Server() { return network_->Server(); }

 private:
  double tick_;
  double now_ = 0;
  std::shared_ptr<services::realtime::InProcessNetwork> network_;
  std::vector<std::unique_ptr<engine::Context>> clients_;
};

}  // namespace lockstep
