// The realtime service under rooms of eight, each client streaming its character 30 times a second: messages per
// second through the room server, and what the server adds to a stream's latency as rooms are added, for the
// in-process transport and for ENet on loopback.
//
// In process everything runs on one thread on a virtual clock at 60 ticks a second; the server's share is the
// network's step (the server and the transport's hand-over to the clients), and what it adds to latency is how long
// that step takes in a tick. Over ENet the server has a thread (one core) of its own, the clients are paced at 60
// frames a second on three threads, and a separate pair of clients in a room of their own, framed back to back on
// a thread of their own, measures the one-way latency of their streams with the steady clock; the added latency
// is that against the run without other rooms.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/QuietOptions.h"
#include "services/realtime/EnetTransport.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/RoomServer.h"

namespace {

using namespace services::realtime;

constexpr int kRoomSize = 8;
constexpr int kStreamsPerSecond = 30;
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kAvatar = "Bench/Avatar";

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds this thread has waited, runnable, for a CPU (the machine's other work); 0 where the kernel does not say.
double ThreadRunqueueSeconds() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (f == nullptr) return 0;
  unsigned long long run = 0;
  unsigned long long wait = 0;
  const int read = std::fscanf(f, "%llu %llu", &run, &wait);
  std::fclose(f);
  return read == 2 ? static_cast<double>(wait) * 1e-9 : 0;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Streams written by every client of the run.
std::atomic<long> streamsWritten{0};

// Where the latency probe's readers put what they measured; set only on the probe's thread.
thread_local std::vector<double>* latencySink = nullptr;

// A character's stream: position, rotation, and the steady clock when it was written.
class Avatar : public engine::Behaviour, public IObservedStream {
  ENGINE_TYPE(Avatar, "Bench.Avatar", engine::Behaviour)

 public:
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity();

  void OnPhotonSerializeView(SerializationStream& stream, const MessageInfo&) override {
    if (stream.IsWriting()) {
      streamsWritten.fetch_add(1, std::memory_order_relaxed);
      position.x += 0.01f;
      stream.Write(position);
      stream.Write(rotation);
      stream.Write(SteadySeconds());
      return;
    }
    position = stream.Read<engine::Vector3>();
    rotation = stream.Read<engine::Quaternion>();
    const double sent = stream.Read<double>();
    if (latencySink != nullptr) latencySink->push_back(SteadySeconds() - sent);
  }
};

// One client: its Context, the room it goes to, and how far it got.
struct Seat {
  std::unique_ptr<engine::Context> ctx;
  std::string room;
  int stage = 0;
};

// Clients for `rooms` rooms of `perRoom` (named `prefix` + index), each with the avatar template, the stream rate
// and a login name of its own, on `network` when one is given.
std::vector<Seat> MakeSeats(int rooms, int perRoom, const std::string& prefix,
                            const std::shared_ptr<InProcessNetwork>& network, std::uint32_t firstSeed) {
  std::vector<Seat> seats;
  for (int r = 0; r < rooms; ++r) {
    for (int i = 0; i < perRoom; ++i) {
      Seat s;
      engine::ContextOptions options = engine::testing::QuietOptions();
      options.seed = firstSeed + static_cast<std::uint32_t>(seats.size());
      s.ctx = std::make_unique<engine::Context>(options);
      s.room = prefix + std::to_string(r);
      engine::Context::Scope scope(*s.ctx);
      engine::Templates::Register(kAvatar, [](engine::GameObject& root) {
        engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
        view->ObservedComponents.push_back(root.AddComponent<Avatar>());
      });
      if (network) RealtimeClient::UseNetwork(network);
      RealtimeClient::SetSerializationRate(kStreamsPerSecond);
      RealtimeClient::SetSendRate(kStreamsPerSecond);
      AuthenticationValues auth;
      auth.AddAuthParameter("username", s.room + "-" + std::to_string(i));
      RealtimeClient::SetAuth(auth);
      seats.push_back(std::move(s));
    }
  }
  return seats;
}

// Moves a client one step towards streaming in its room; true once it does.
bool Advance(Seat& s, const RealtimeSettings& settings) {
  engine::Context::Scope scope(*s.ctx);
  switch (s.stage) {
    case 0:
      if (!RealtimeClient::Connect(settings)) throw std::runtime_error("connect refused");
      s.stage = 1;
      return false;
    case 1:
      if (RealtimeClient::IsReady()) {
        RealtimeClient::JoinOrCreateRoom(s.room);
        s.stage = 2;
      } else if (!RealtimeClient::IsConnected()) {
        throw std::runtime_error("a bench client lost its connection");
      }
      return false;
    case 2:
      if (RealtimeClient::InRoom()) {
        if (!RealtimeClient::Instantiate(kAvatar, {}, engine::Quaternion::identity())) {
          throw std::runtime_error("no avatar");
        }
        s.stage = 3;
      }
      return false;
    default: return true;
  }
}

bool AllStreaming(std::vector<Seat>& seats, const RealtimeSettings& settings) {
  bool all = true;
  for (Seat& s : seats) all = Advance(s, settings) && all;
  return all;
}

// ---- in process

// `rooms` rooms of eight on the in-process network: per tick, the server's step time; per second of simulated
// time, the messages it handled (in and out).
void BM_InProcess(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  double now = 0;
  InProcessNetwork::Options options;
  options.clock = [&] { return now; };
  auto network = std::make_shared<InProcessNetwork>(std::move(options));
  std::vector<Seat> seats = MakeSeats(rooms, kRoomSize, "room-", network, 1);
  std::vector<double> steps;
  double stepSeconds = 0;
  const auto tick = [&](bool measure) {
    now += kFrame;
    const double t0 = SteadySeconds();
    network->Step();
    const double took = SteadySeconds() - t0;
    if (measure) {
      steps.push_back(took);
      stepSeconds += took;
    }
    for (Seat& s : seats) s.ctx->Frame(kFrame);
  };
  const RealtimeSettings settings;
  for (int i = 0; i < 600 && !AllStreaming(seats, settings); ++i) tick(false);
  if (!AllStreaming(seats, settings)) {
    state.SkipWithError("the clients did not all reach their rooms");
    return;
  }
  for (int i = 0; i < 60; ++i) tick(false);

  const RoomServer::Stats before = network->Server().stats();
  int ticks = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) tick(true);
    ticks += 60;
  }
  const RoomServer::Stats after = network->Server().stats();
  const double messages = static_cast<double>((after.received - before.received) + (after.sent - before.sent));
  const double simulated = ticks * static_cast<double>(kFrame);
  state.counters["msgs_per_s"] = messages / simulated;
  state.counters["server_msgs_per_cpu_s"] = messages / std::max(stepSeconds, 1e-9);
  state.counters["server_share"] = stepSeconds / simulated;
  state.counters["step_ms_p50"] = Percentile(steps, 0.5) * 1e3;
  state.counters["step_ms_p99"] = Percentile(steps, 0.99) * 1e3;
  state.counters["dropped"] = static_cast<double>(after.dropped - before.dropped);
}
BENCHMARK(BM_InProcess)
    ->Arg(1)
    ->Arg(25)
    ->Arg(50)
    ->Arg(75)
    ->Arg(100)
    ->Arg(125)
    ->Arg(150)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// ---- ENet on loopback

// The median one-way latency of the probe with no other room, from the last run of Arg(0).
double baselineP50 = 0;
double baselineP99 = 0;

void BM_Enet(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  constexpr int kLoadThreads = 3;
  constexpr int kSlices = 8;
  constexpr double kMeasureSeconds = 4.0;

  RoomServer server;
  EnetRoomHost::Options hostOptions;
  hostOptions.maxPeers = static_cast<std::size_t>(rooms * kRoomSize + 16);
  EnetRoomHost host(server, hostOptions);
  RealtimeSettings settings;
  settings.Server = "127.0.0.1";
  settings.Port = host.port();

  std::atomic<bool> stopServer{false};
  RoomServer::Stats serverStats;
  double serverCpu = 0;
  double serverWaited = 0;
  std::atomic<bool> measuring{false};
  RoomServer::Stats atStart;
  double cpuAtStart = 0;
  double waitedAtStart = 0;
  std::thread serverThread([&] {
    bool counted = false;
    while (!stopServer) {
      host.Service(1);
      if (measuring && !counted) {
        counted = true;
        atStart = server.stats();
        cpuAtStart = ThreadCpuSeconds();
        waitedAtStart = ThreadRunqueueSeconds();
      }
    }
    serverStats = server.stats();
    serverCpu = ThreadCpuSeconds() - cpuAtStart;
    serverWaited = ThreadRunqueueSeconds() - waitedAtStart;
  });

  std::vector<Seat> load = MakeSeats(rooms, kRoomSize, "room-", nullptr, 1);
  std::vector<Seat> probe = MakeSeats(1, 2, "probe-", nullptr, 100000);
  // Everyone into their rooms, framed in turn on this thread.
  const auto frameAll = [](std::vector<Seat>& seats) {
    for (Seat& s : seats) s.ctx->Frame(kFrame);
  };
  bool ready = false;
  for (int i = 0; i < 3000 && !ready; ++i) {
    frameAll(load);
    frameAll(probe);
    const bool loadReady = AllStreaming(load, settings);
    ready = AllStreaming(probe, settings) && loadReady;
  }
  if (!ready) {
    stopServer = true;
    serverThread.join();
    state.SkipWithError("the clients did not all reach their rooms");
    return;
  }

  std::vector<double> latencies;
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    measuring = true;
    streamsWritten = 0;
    const double start = SteadySeconds();
    std::vector<std::thread> threads;
    for (int t = 0; t < kLoadThreads; ++t) {
      threads.emplace_back([&, t] {
        // The crowd stands for other machines: it yields its cores to the server and the probe.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        // 60 frames a second for each client of this thread's share, framed in slices spread over the frame, so
        // that the clients' sends do not all leave at one instant as no real crowd's would.
        std::vector<Seat*> mine;
        for (std::size_t i = static_cast<std::size_t>(t); i < load.size(); i += kLoadThreads) mine.push_back(&load[i]);
        std::vector<double> last(mine.size(), SteadySeconds());
        double next = SteadySeconds();
        std::size_t slice = 0;
        while (!stop) {
          const std::size_t from = mine.size() * slice / kSlices;
          const std::size_t to = mine.size() * (slice + 1) / kSlices;
          for (std::size_t i = from; i < to; ++i) {
            const double nowS = SteadySeconds();
            mine[i]->ctx->Frame(static_cast<float>(nowS - last[i]));
            last[i] = nowS;
          }
          slice = (slice + 1) % kSlices;
          next += kFrame / kSlices;
          const double wait = next - SteadySeconds();
          if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
          } else {
            next = SteadySeconds();
          }
        }
      });
    }
    threads.emplace_back([&] {
      double last = SteadySeconds();
      while (!stop) {
        const double nowS = SteadySeconds();
        // The first second settles the load; only later samples count.
        if (latencySink == nullptr && nowS - start >= 1.0) latencySink = &latencies;
        const auto dt = static_cast<float>(nowS - last);
        last = nowS;
        for (Seat& s : probe) s.ctx->Frame(dt);
        // A short nap rather than a spin, so that the probe leaves the server its core on a busy machine.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      latencySink = nullptr;
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(1.0 + kMeasureSeconds));
    stop = true;
    for (std::thread& t : threads) t.join();
    state.SetIterationTime(SteadySeconds() - start);
  }
  stopServer = true;
  serverThread.join();

  const double wall = kMeasureSeconds + 1.0;
  const double messages =
      static_cast<double>((serverStats.received - atStart.received) + (serverStats.sent - atStart.sent));
  const double p50 = Percentile(latencies, 0.5) * 1e3;
  const double p99 = Percentile(latencies, 0.99) * 1e3;
  if (rooms == 0) {
    baselineP50 = p50;
    baselineP99 = p99;
  }
  state.counters["msgs_per_s"] = messages / wall;
  state.counters["server_msgs_per_cpu_s"] = messages / std::max(serverCpu, 1e-9);
  state.counters["server_cpu_share"] = serverCpu / wall;
  // How long the server was ready to run but the machine gave its core to something else.
  state.counters["server_waited_share"] = serverWaited / wall;
  state.counters["latency_ms_p50"] = p50;
  state.counters["latency_ms_p99"] = p99;
  state.counters["added_ms_p50"] = p50 - baselineP50;
  state.counters["added_ms_p99"] = p99 - baselineP99;
  state.counters["samples"] = static_cast<double>(latencies.size());
  // Whether the paced clients kept up: streams (and a ping now and then) per client and second.
  if (rooms > 0) {
    state.counters["written_per_client_s"] =
        static_cast<double>(streamsWritten.load()) / (wall * (rooms * kRoomSize + 2));
    state.counters["sent_per_client_s"] =
        static_cast<double>(serverStats.received - atStart.received) / (wall * (rooms * kRoomSize + 2));
  }

  // The Contexts go on this thread, which made them.
  load.clear();
  probe.clear();
}
BENCHMARK(BM_Enet)
    ->Arg(0)
    ->Arg(1)
    ->Arg(25)
    ->Arg(50)
    ->Arg(75)
    ->Arg(100)
    ->Arg(125)
    ->Arg(150)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
