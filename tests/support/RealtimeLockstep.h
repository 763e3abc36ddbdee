#pragma once

// Several realtime clients and the in-process room server on one virtual clock (the program must link the
// realtime service). Each tick moves the clock, steps the server (what reached it, then what it answered on its
// way), then frames every client inside its own Context in id order. A message sent at t reaches a client's
// realtime dispatcher channel at the first tick at or after t plus that client's latency (50 ms unless set,
// never 0), the same on the way to the server, so pings differ from client to client and nothing arrives in the
// tick it was sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogCapture.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/RoomServer.h"
#include "tests/support/CurrentContext.h"

namespace test_support {

struct RealtimeClientOptions {
  // One way, in seconds.
  double latency = 0.05;
  // 0: the client's place in the line (1, 2, ...).
  std::uint32_t seed = 0;
  // The game's templates, settings assets and scenes (the program must link the content).
  bool gameContent = false;
};

// What the room server logged, for assertions.
class ServerLog {
 public:
  explicit ServerLog(engine::LogSink& sink) : sink_(sink) {
    id_ = sink_.AddListener([this](const engine::LogLine& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~ServerLog() { sink_.RemoveListener(id_); }
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  int Count(std::string_view substring) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const engine::LogLine& l : lines_) n += l.text.find(substring) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Contains(std::string_view substring) const { return Count(substring) > 0; }
  std::vector<engine::LogLine> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  engine::LogSink& sink_;
  int id_ = 0;
  mutable std::mutex mutex_;
  std::vector<engine::LogLine> lines_;
};

class RealtimeLockstep {
 public:
  explicit RealtimeLockstep(float tickSeconds = kFixedStep, services::realtime::RoomServer::Options server = {})
      : tick_(tickSeconds) {
    if (!(tick_ > 0)) throw std::invalid_argument("RealtimeLockstep: a tick must be longer than zero");
    services::realtime::InProcessNetwork::Options options;
    options.server = std::move(server);
    options.clock = [this] { return static_cast<double>(ticks_) * static_cast<double>(tick_); };
    network_ = std::make_shared<services::realtime::InProcessNetwork>(std::move(options));
    serverLog_ = std::make_unique<ServerLog>(network_->Server().Logs());
    clients_.BeforeEachRound([this](float) {
      ++ticks_;
      network_->Step();
    });
  }
  RealtimeLockstep(const RealtimeLockstep&) = delete;
  RealtimeLockstep& operator=(const RealtimeLockstep&) = delete;
  ~RealtimeLockstep() {
    // Each client's log capture ends inside its Context, before the Context itself.
    for (std::size_t i = logs_.size(); i-- > 0;) {
      engine::Context::Scope scope(clients_[i]);
      logs_[i].reset();
    }
  }

  // A new client Context, connected to nothing yet; its realtime client uses this rig's network.
  int AddClient(RealtimeClientOptions options = {}) {
    const int id = static_cast<int>(clients_.size());
    engine::ContextOptions o = options.gameContent ? WithGameContent() : Quiet();
    o.seed = options.seed != 0 ? options.seed : static_cast<std::uint32_t>(id + 1);
    engine::Context& ctx = clients_.Add(std::move(o));
    network_->SetLatency(ctx, options.latency);
    engine::Context::Scope scope(ctx);
    logs_.push_back(std::make_unique<engine::testing::LogCapture>());
    services::realtime::RealtimeClient::UseNetwork(network_);
    return id;
  }

  void SetLatency(int client, double seconds) { network_->SetLatency(Client(client), seconds); }

  engine::Context& Client(int id) { return clients_[static_cast<std::size_t>(id)]; }
  int ClientCount() const { return static_cast<int>(clients_.size()); }
  // The client's log from its first line on.
  engine::testing::LogCapture& Logs(int id) { return *logs_.at(static_cast<std::size_t>(id)); }
  const ServerLog& ServerLogs() const { return *serverLog_; }

  // Runs `f` inside the client's Context and returns what it returns.
  template<class F>
  decltype(auto) In(int client, F&& f) {
    engine::Context::Scope scope(Client(client));
    return std::forward<F>(f)();
  }

  void Tick(int ticks = 1) { clients_.Step(ticks, tick_); }
  void Run(double seconds) { Tick(static_cast<int>(seconds / tick_ + 0.5)); }
  // Ticks until `done` holds (checked between ticks, outside every Context); false when `maxSeconds` ran out.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
    const auto ticks = static_cast<long>(maxSeconds / tick_ + 0.5);
    for (long i = 0; i < ticks; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  double Now() const { return static_cast<double>(ticks_) * static_cast<double>(tick_); }
  float TickSeconds() const { return tick_; }
  services::realtime::InProcessNetwork& Network() { return *network_; }
  services::realtime::RoomServer& Server() { return network_->Server(); }

 private:
  float tick_;
  long ticks_ = 0;
  std::shared_ptr<services::realtime::InProcessNetwork> network_;
  std::unique_ptr<ServerLog> serverLog_;
  // Declared after the network: clients close their connections before it goes.
  Lockstep clients_;
  std::vector<std::unique_ptr<engine::testing::LogCapture>> logs_;
};

}  // namespace test_support
