// The backend: what one in-process call costs a client, and purchases per second with their latency for 32
// sessions buying at once over loopback HTTP.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/backend/BackendSeed.h"
#include "engine/core/Context.h"
#include "engine/core/testing/QuietOptions.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendService.h"
#include "services/backend/HttpConnection.h"
#include "services/backend/InProcessConnection.h"

namespace {

using namespace services::backend;

std::shared_ptr<BackendService> MakeService(const std::string& path) {
  BackendService::Options options;
  options.databasePath = path;
  options.seedJson = std::string(content::backend::SeedJson());
  return std::make_shared<BackendService>(options);
}

LoginResult SignIn(BackendService& service, const std::string& id) {
  const std::string body =
      R"({"TitleId":")" + service.TitleId() + R"(","CustomId":")" + id + R"(","CreateAccount":true})";
  ServiceAnswer a = service.Handle("LoginWithCustomID", {}, body);
  LoginResult r;
  if (a.status != 200 || json::Decode(a.body, r)) throw std::runtime_error("sign-in failed");
  return r;
}

// A game client's call: encoded, run by the service, delivered through the dispatcher on the next frame.
void BM_InProcessCall(benchmark::State& state) {
  auto service = MakeService(":memory:");
  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
  auto connection = std::make_shared<InProcessConnection>(service);
  BackendClient::Install(connection);
  bool signedIn = false;
  BackendClient::LoginWithCustomID({"", "bench", true}, [&](const LoginResult&) { signedIn = true; }, {});
  ctx.GetDispatcher().Drain();
  if (!signedIn) state.SkipWithError("sign-in failed");
  int answers = 0;
  for (auto _ : state) {
    BackendClient::GetTime({}, [&](const GetTimeResult&) { ++answers; }, {});
    ctx.GetDispatcher().Drain();
  }
  benchmark::DoNotOptimize(answers);
  BackendClient::Install(nullptr);
}
BENCHMARK(BM_InProcessCall);

// The same for the inventory read the menus make after every economy action.
void BM_InProcessInventory(benchmark::State& state) {
  auto service = MakeService(":memory:");
  const LoginResult session = SignIn(*service, "bench");
  for (auto _ : state) {
    ServiceAnswer a = service->Handle("GetUserInventory", session.SessionTicket, "{}");
    benchmark::DoNotOptimize(a.body.data());
  }
}
BENCHMARK(BM_InProcessInventory);

// One purchase as the service runs it, on a WAL file: the work each loopback purchase waits for.
// A fresh folder of its own under the system's temp folder.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "backend-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void BM_ServicePurchase(benchmark::State& state) {
  const std::filesystem::path dir = MakeTempDir();
  {
    auto service = MakeService((dir / "backend.db").string());
    const LoginResult session = SignIn(*service, "buyer");
    service->GrantCurrency(session.PlayFabId, "GM", 2'000'000'000);
    PurchaseItemRequest purchase;
    purchase.ItemId = "tarnvale.container.common";
    purchase.Price = 5;
    purchase.VirtualCurrency = "GM";
    const std::string body = json::Encode(purchase);
    for (auto _ : state) {
      ServiceAnswer a = service->Handle("PurchaseItem", session.SessionTicket, body);
      if (a.status != 200) state.SkipWithError("purchase refused");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServicePurchase);

// Sessions, each on its own connection, buying boxes as fast as the server answers; the store is a WAL file, as
// the server process keeps it.
void BM_LoopbackPurchases(benchmark::State& state) {
  const int kSessions = static_cast<int>(state.range(0));
  const int kEach = 16'000 / kSessions;
  const std::filesystem::path dir = MakeTempDir();
  {
    auto service = MakeService((dir / "backend.db").string());
    BackendHttpServer::Options o;
    o.threads = kSessions + 8;
    BackendHttpServer server(service, o);
    server.Start();

    std::vector<LoginResult> sessions;
    for (int i = 0; i < kSessions; ++i) {
      sessions.push_back(SignIn(*service, "buyer-" + std::to_string(i)));
      service->GrantCurrency(sessions.back().PlayFabId, "GM", 2'000'000'000);
    }
    PurchaseItemRequest purchase;
    purchase.ItemId = "tarnvale.container.common";
    purchase.Price = 5;
    purchase.VirtualCurrency = "GM";
    const std::string body = json::Encode(purchase);

    std::vector<double> latencies;
    double seconds = 0.0;
    std::int64_t purchases = 0;
    std::int64_t failures = 0;
    for (auto _ : state) {
      std::vector<std::vector<double>> perThread(kSessions);
      std::vector<int> failed(kSessions, 0);
      std::latch start(kSessions + 1);
      std::vector<std::thread> threads;
      for (int t = 0; t < kSessions; ++t) {
        threads.emplace_back([&, t] {
          HttpTransport transport("127.0.0.1", server.port(), 10'000);
          // The connection is open before the clock starts.
          transport.Call("/Client/GetTime", sessions[t].SessionTicket, "{}");
          perThread[t].reserve(kEach);
          start.arrive_and_wait();
          for (int i = 0; i < kEach; ++i) {
            const auto before = std::chrono::steady_clock::now();
            RawAnswer a = transport.Call("/Client/PurchaseItem", sessions[t].SessionTicket, body);
            const auto after = std::chrono::steady_clock::now();
            if (a.status != 200) ++failed[t];
            perThread[t].push_back(std::chrono::duration<double, std::micro>(after - before).count());
          }
        });
      }
      start.arrive_and_wait();
      const auto began = std::chrono::steady_clock::now();
      for (std::thread& t : threads) t.join();
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      state.SetIterationTime(elapsed);
      seconds += elapsed;
      purchases += static_cast<std::int64_t>(kSessions) * kEach;
      for (int t = 0; t < kSessions; ++t) {
        latencies.insert(latencies.end(), perThread[t].begin(), perThread[t].end());
        failures += failed[t];
      }
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    state.counters["purchases_per_s"] = static_cast<double>(purchases) / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["failures"] = static_cast<double>(failures);
    server.Stop();
  }
  std::filesystem::remove_all(dir);
}
// 32 is the figure that counts; 1 and 8 show what the server does when it is not crowded.
BENCHMARK(BM_LoopbackPurchases)->Arg(1)->Arg(8)->Arg(32)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
