/*
 * Runs a backend service on a hand-moved clock and drives it through simulated game clients, in
 * process or over a loopback HTTP server. ServiceHarness owns the clock, the service and the
 * optional server, and hands out connections of the chosen transport. A Client installs such a
 * connection in a Context of its own; its helpers build a request, send it through Call and step
 * frames in Pump until a callback has stored the Outcome. The harness must outlive its clients,
 * and code that uses BackendClient directly must first make the client's Context current.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/QuietOptions.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendService.h"
#include "services/backend/HttpConnection.h"
#include "services/backend/InProcessConnection.h"
#include "tests/services/backend/TestSeed.h"

namespace backend_test {

using namespace services::backend;

enum class Transport { InProcess, Http };

// The result becomes part of the test's name, where GoogleTest accepts letters and digits but not
// blanks or dashes.
inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::InProcess ? "InProcess" : "Http";
}

// One clock for the service (and, later, the clients' devices): it moves only when the test moves it.
class VirtualClock {
 public:
  VirtualClock() : ticks_(engine::DateTime(2024, 5, 1, 12, 0, 0, engine::DateTimeKind::Utc).Ticks()) {}
  engine::DateTime Now() const { return engine::DateTime(ticks_.load(), engine::DateTimeKind::Utc); }
  // A second is 10,000,000 ticks, so 90.5 adds 905,000,000; anything finer than a tick is cut off
  // by the cast.
  void Advance(double seconds) { ticks_ += static_cast<std::int64_t>(seconds * 1e7); }

 private:
  // Atomic because the HTTP server's threads may read the time while the test thread moves it.
  std::atomic<std::int64_t> ticks_;
};

// The service of a test, reached in process or through its loopback server.
class ServiceHarness {
 public:
  explicit ServiceHarness(Transport transport, std::string seed = TestSeed(), bool admin = true)
      : transport_(transport) {
    BackendService::Options options;
    options.seedJson = std::move(seed);
    // The sign-in tests use the fake providers' credentials.
    options.testMode = true;
    service = std::make_shared<BackendService>(options);
    // The service keeps a pointer to this harness through the lambda, so the harness must stay in
    // place while the service can still ask for the time.
    service->SetClock([this] { return clock.Now(); });
    if (transport == Transport::Http) {
      BackendHttpServer::Options o;
      o.admin = admin;
      o.threads = 40;
      server = std::make_unique<BackendHttpServer>(service, o);
      server->Start();
    }
  }

  Transport transport() const { return transport_; }

  // A connection for the current Context.
  std::shared_ptr<IBackendConnection> Connect(int timeoutMs = 10'000) {
    if (transport_ == Transport::InProcess) return std::make_shared<InProcessConnection>(service);
    HttpConnection::Options o;
    o.port = server->port();
    o.titleId = service->TitleId();
    o.timeoutMs = timeoutMs;
    return std::make_shared<HttpConnection>(o);
  }

  // The order of these members matters: they are destroyed from the bottom up, so the server goes
  // before the service it serves, and the clock goes last.
  VirtualClock clock;
  std::shared_ptr<BackendService> service;
  std::unique_ptr<BackendHttpServer> server;

 private:
  Transport transport_;
};

// Holds the result or the error of one call. code() is empty on success, which lets tables of
// cases write "" for "accepted"; it is also empty if no answer came at all.
template<class T>
struct Outcome {
  std::optional<T> result;
  std::optional<BackendError> error;

  bool ok() const { return result.has_value(); }
  std::string code() const { return error ? error->Error : std::string(); }
};

// One game client: its own Context and connection.
class Client {
 public:
  // The connection is installed with this client's Context current, so several clients in one test
  // do not replace each other's.
  explicit Client(ServiceHarness& harness) : harness_(harness) {
    engine::Context::Scope scope(ctx);
    connection = harness.Connect();
    BackendClient::Install(connection);
  }
  // Takes the connection out and drops it while the Context is still alive and current; the
  // members are destroyed only after this body.
  ~Client() {
    engine::Context::Scope scope(ctx);
    BackendClient::Install(nullptr);
    connection.reset();
  }

  // Sends through `send(onSuccess, onError)` and steps frames until the answer is in.
  template<class Result, class Send>
  Outcome<Result> Call(Send&& send) {
    Outcome<Result> out;
    bool done = false;
    {
      engine::Context::Scope scope(ctx);
      send(ResultCallback<Result>([&](const Result& r) {
             out.result = r;
             done = true;
           }),
           ErrorCallback([&](const BackendError& e) {
             out.error = e;
             done = true;
           }));
      // Checked before the first frame is stepped, so every call made through this helper also
      // checks that its answer is deferred.
      EXPECT_FALSE(done) << "an answer must never arrive inside the call";
    }
    Pump(done);
    return out;
  }

  // An encoded request as it stands, for bad input.
  RawAnswer Raw(const std::string& operation, const std::string& body) {
    RawAnswer out;
    bool done = false;
    {
      engine::Context::Scope scope(ctx);
      // Goes below the typed calls, so a malformed body reaches the service exactly as the test
      // wrote it.
      BackendClient::Connection().Call(operation, body, [&](const RawAnswer& a) {
        out = a;
        done = true;
      });
    }
    Pump(done);
    return out;
  }

  // Steps frames until `done`, waiting (bounded) for answers that come from other threads.
  void Pump(const bool& done) {
    engine::Context::Scope scope(ctx);
    // Twice the default 10 s connection timeout, so a request that times out can still come back
    // as an error answer before the pump gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      // A frame is stepped only once something is queued, so waiting on another thread does not
      // run the Context through thousands of empty frames.
      while (ctx.GetDispatcher().Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
      }
      ctx.Frame(0.02f);
    }
    ASSERT_TRUE(done) << "no answer came";
  }

  Outcome<LoginResult> Login(const std::string& customId, bool create = true) {
    LoginWithCustomIDRequest request;
    request.CustomId = customId;
    request.CreateAccount = create;
    auto out = Call<LoginResult>([&](auto ok, auto err) { BackendClient::LoginWithCustomID(request, ok, err); });
    // A refused sign-in leaves the id of the last successful one in place.
    if (out.ok()) playFabId = out.result->PlayFabId;
    return out;
  }

  Outcome<GetUserInventoryResult> Inventory() {
    return Call<GetUserInventoryResult>([](auto ok, auto err) { BackendClient::GetUserInventory({}, ok, err); });
  }

  Outcome<PurchaseItemResult> Purchase(const std::string& itemId, int price, const std::string& currency,
                                       std::optional<std::string> catalogVersion = std::nullopt) {
    PurchaseItemRequest r;
    r.ItemId = itemId;
    r.Price = price;
    r.VirtualCurrency = currency;
    r.CatalogVersion = std::move(catalogVersion);
    return Call<PurchaseItemResult>([&](auto ok, auto err) { BackendClient::PurchaseItem(r, ok, err); });
  }

  Outcome<ExecuteCloudScriptResult> Cloud(const std::string& name, Json args = Json::object()) {
    ExecuteEntityCloudScriptRequest r;
    r.FunctionName = name;
    // Overwrites a catalogVersion the caller may have put in the arguments.
    args["catalogVersion"] = "v1";
    r.FunctionParameter = std::move(args);
    r.RevisionSelection = "Specific";
    r.SpecificRevision = 1;
    return Call<ExecuteCloudScriptResult>(
        [&](auto ok, auto err) { BackendClient::ExecuteEntityCloudScript(r, ok, err); });
  }

  Outcome<UpdateUserDataResult> WriteData(Dict<std::string> data, std::vector<std::string> remove = {}) {
    UpdateUserDataRequest r;
    // Empty containers are left out of the request instead of being sent empty, so a pure removal
    // carries only KeysToRemove.
    if (!data.empty()) r.Data = std::move(data);
    if (!remove.empty()) r.KeysToRemove = std::move(remove);
    return Call<UpdateUserDataResult>([&](auto ok, auto err) { BackendClient::UpdateUserData(r, ok, err); });
  }

  Outcome<GetUserDataResult> ReadData(std::vector<std::string> keys, bool readOnly = false) {
    GetUserDataRequest r;
    r.Keys = std::move(keys);
    return Call<GetUserDataResult>([&](auto ok, auto err) {
      if (readOnly) {
        BackendClient::GetUserReadOnlyData(r, ok, err);
      } else {
        BackendClient::GetUserData(r, ok, err);
      }
    });
  }

  // Instances of one item in the inventory.
  std::vector<ItemInstance> Owned(const std::string& itemId) {
    std::vector<ItemInstance> out;
    auto inv = Inventory();
    // A failed request looks the same as owning none, so check Inventory() itself where the
    // difference matters.
    if (!inv.ok()) return out;
    for (const ItemInstance& i : inv.result->Inventory) {
      if (i.ItemId == itemId) out.push_back(i);
    }
    return out;
  }

  // Returns -1 for a failed request or a currency the player has no entry for, which keeps a true
  // balance of 0 distinct.
  int Balance(const std::string& code) {
    auto inv = Inventory();
    if (!inv.ok()) return -1;
    auto it = inv.result->VirtualCurrency.find(code);
    return it == inv.result->VirtualCurrency.end() ? -1 : it->second;
  }

  engine::Context ctx{engine::testing::QuietOptions()};
  std::shared_ptr<IBackendConnection> connection;
  std::string playFabId;

 private:
  ServiceHarness& harness_;
};

}  // namespace backend_test
