// One second of game time (60 frames) of an online round deathmatch of eight seats in one process: the room server
// in process and every human player a client of its own, bots in the other seats, each human under its scripted
// player, from the first round on. Measured with 1, 2 and 4 human clients; the match is kept from ending. The ENet
// figures put the room server behind its ENet listener on loopback, serviced on a thread of its own, as the room
// server program does; its clock is real time, so the clients step in real time too and the figure is the
// process's CPU time (clients and server) per second of match. "running" is the share of measured seconds that ended
// with every player's round running.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <sstream>
#include <string>

#include "app/settings/GameBalancingSettings.h"
#include "apps/game/MatchJob.h"
#include "combat/match/MatchManager.h"
#include "services/realtime/EnetTransport.h"
#include "services/realtime/RoomServer.h"

namespace {

namespace fs = std::filesystem;

// A room server on loopback over ENet, serviced on its own thread.
class EnetRoomServerThread {
 public:
  EnetRoomServerThread() {
    services::realtime::EnsureEnet();
    host_ = std::make_unique<services::realtime::EnetRoomHost>(server_, services::realtime::EnetRoomHost::Options{});
    thread_ = std::thread([this] {
      while (!stop_) host_->Service(1);
    });
  }
  ~EnetRoomServerThread() {
    stop_ = true;
    thread_.join();
  }
  int port() const { return host_->port(); }

 private:
  services::realtime::RoomServer server_{services::realtime::RoomServer::Options{}};
  std::unique_ptr<services::realtime::EnetRoomHost> host_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void MatchSecond(benchmark::State& state, bool enet) {
  const int humans = static_cast<int>(state.range(0));
  const fs::path data = fs::temp_directory_path() / ("bench_match_" + std::to_string(::getpid()) + "_" +
                                                     std::to_string(humans) + (enet ? "_enet" : ""));
  fs::remove_all(data);
  {
    std::unique_ptr<EnetRoomServerThread> rooms;
    GameOptions options;
    options.humans = humans;
    options.dataDir = data.string();
    if (enet) {
      rooms = std::make_unique<EnetRoomServerThread>();
      options.realtimeHost = "127.0.0.1";
      options.realtimePort = rooms->port();
    }
    std::ostringstream out;
    std::ostringstream err;
    HeadlessMatch match(options, out, err);
    if (!match.Start()) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    long ticks = 0;
    // Against a server in real time each frame waits for its moment.
    const auto tick = [&] {
      ++ticks;
      if (enet) {
        std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                    static_cast<double>(ticks) * static_cast<double>(options.dt))));
      }
      match.Tick();
    };
    // Sign-in, menu, the room's countdown and the map's load: a minute of game time at most.
    for (int i = 0; i < 3600 && !match.Fighting(); ++i) tick();
    if (!match.Fighting()) {
      state.SkipWithError("the match never started");
      return;
    }
    match.InEach([] {
      GameBalancingSettings::Instance()->ModesData.GetMode(ModesData::ModeType::Rounds).Value = 1 << 20;
    });
    const int frames = static_cast<int>(std::lround(1.0 / options.dt));
    int running = 0;
    for (auto _ : state) {
      for (int i = 0; i < frames; ++i) tick();
      bool all = true;
      match.InEach([&all] {
        const engine::Ref<MatchManager> hub = MatchManager::Instance();
        all = all && hub && hub->GetState() == MatchState::RoundRunning;
      });
      running += all ? 1 : 0;
    }
    state.counters["humans"] = static_cast<double>(humans);
    state.counters["running"] = static_cast<double>(running) / static_cast<double>(state.iterations());
  }
  fs::remove_all(data);
}

void BM_OnlineMatchSecond(benchmark::State& state) { MatchSecond(state, false); }
void BM_OnlineMatchSecondOverEnet(benchmark::State& state) { MatchSecond(state, true); }
BENCHMARK(BM_OnlineMatchSecond)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OnlineMatchSecondOverEnet)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(10);

}  // namespace
