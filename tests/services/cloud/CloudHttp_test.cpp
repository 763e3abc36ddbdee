// Both cloud services over loopback HTTP: the same encoded calls as in process, increments of two clients that
// add up, the administration surface only where it was asked for, and a server that is gone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/cloud/CloudApp.h"
#include "services/cloud/CloudHttpServer.h"
#include "services/cloud/HttpCloudConnection.h"
#include "services/cloud/RealtimeDatabase.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfig.h"
#include "services/cloud/RemoteConfigService.h"
#include "tests/support/CurrentContext.h"

namespace cloud_test {
namespace {

using nlohmann::json;
using services::cloud::CloudHttpServer;
using services::cloud::CloudTask;
using services::cloud::HttpCloudConnection;

// Frames the Context until `done` holds, waiting on the connection's thread between frames (never longer than
// the bound, which only a broken server reaches).
bool FramesUntil(engine::Context& ctx, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The static cloud calls work on the current Context, so callbacks that start further calls need
  // this scope to reach the right client.
  engine::Context::Scope scope(ctx);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // With nothing queued there is no answer to deliver, so the loop yields to the connection's
    // thread instead of advancing game time with empty frames.
    if (ctx.GetDispatcher().Pending() == 0) {
      std::this_thread::yield();
      continue;
    }
    ctx.Frame(0.02f);
  }
  // Asked once more after the loop: a timeout returns false, while a condition met by the last
  // frame still counts.
  return done();
}

class CloudHttp : public ::testing::Test {
 protected:
  // The administration surface is switched on here because the first test sets its values through
  // /Admin/.
  CloudHttp() {
    CloudHttpServer::Options options;
    options.admin = true;
    server = std::make_unique<CloudHttpServer>(config, database, options);
    port = server->Start();
  }

  // Installs the connection into the given Context only, so two Contexts act as two separate
  // clients. The title "T" must match the one used when values are set, or a fetch finds nothing.
  std::shared_ptr<HttpCloudConnection> Connect(engine::Context& ctx) {
    engine::Context::Scope scope(ctx);
    auto connection = std::make_shared<HttpCloudConnection>(HttpCloudConnection::Options{"127.0.0.1", port, "T", 5000});
    services::cloud::CloudApp::Install(connection);
    return connection;
  }

  // The fixture keeps the services itself, so tests can check stored state without going through
  // HTTP, and a second server can be put in front of the same data. They are declared before the
  // server and so are destroyed after it.
  std::shared_ptr<services::cloud::RemoteConfigService> config = std::make_shared<services::cloud::RemoteConfigService>();
  std::shared_ptr<services::cloud::RealtimeDatabaseService> database =
      std::make_shared<services::cloud::RealtimeDatabaseService>();
  std::unique_ptr<CloudHttpServer> server;
  int port = 0;
};

TEST_F(CloudHttp, TwoClientsIncrementOneCellAndFetchTheTitlesValues) {
  ASSERT_GT(port, 0);
  test_support::Lockstep clients(2);
  Connect(clients[0]);
  Connect(clients[1]);
  // Requests from two clients may be served in either order, so the values are compared without
  // regard to order. A multiset keeps duplicates: a lost increment would show as one value
  // answered twice.
  std::multiset<std::int64_t> seen;
  int answers = 0;
  for (int round = 0; round < 5; ++round) {
    for (std::size_t c = 0; c < 2; ++c) {
      engine::Context::Scope scope(clients[c]);
      services::cloud::RealtimeDatabase::GetReference("HeatMapData/arena/Blue/1")
          .RunIncrement(1, [&](const CloudTask& task, std::optional<std::int64_t> value) {
            ++answers;
            EXPECT_TRUE(task.Succeeded());
            // A missing value becomes -1, which lies outside the expected 1 to 10 and so fails the
            // comparison.
            seen.insert(value.value_or(-1));
          });
    }
  }
  // Each Context delivers only its own client's answers. Client 0 brings the shared counter to 5,
  // then client 1 brings it to 10.
  ASSERT_TRUE(FramesUntil(clients[0], [&] { return answers >= 5; }));
  ASSERT_TRUE(FramesUntil(clients[1], [&] { return answers >= 10; }));
  EXPECT_EQ(seen, (std::multiset<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "no increment was lost";
  EXPECT_EQ(database->Read("HeatMapData/arena/Blue/1"), 10);

  httplib::Client admin("127.0.0.1", port);
  auto set = admin.Post("/Admin/RemoteConfig/SetValues", R"({"title":"T","values":{"assist_factor":0.5}})",
                        "application/json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200);
  bool fetched = false;
  {
    engine::Context::Scope scope(clients[0]);
    // A cache period of 0 makes the fetch ask the service. Activation starts inside the callback,
    // because the fetched values do not exist before it runs.
    services::cloud::RemoteConfig::FetchAsync(0, [&](const CloudTask& t) {
      fetched = t.Succeeded();
      services::cloud::RemoteConfig::ActivateAsync({});
    });
  }
  ASSERT_TRUE(FramesUntil(clients[0], [&] { return fetched; }));
  // The wait above ends as soon as the fetch has answered, with the activation possibly still
  // queued. This extra frame lets it finish before the value is read.
  clients.Step();
  engine::Context::Scope scope(clients[0]);
  EXPECT_EQ(services::cloud::RemoteConfig::GetValue("assist_factor").Text, "0.5");
}

TEST_F(CloudHttp, RefusesBadInputAndTheAdministrationSurfaceUnlessAskedFor) {
  httplib::Client client("127.0.0.1", port);
  // A known operation with an unreadable body gives 400, while an unknown operation or service
  // gives 404.
  EXPECT_EQ(client.Post("/Database/Increment", "not json", "application/json")->status, 400);
  EXPECT_EQ(client.Post("/Database/Drop", "{}", "application/json")->status, 404);
  EXPECT_EQ(client.Post("/Other/Get", "{}", "application/json")->status, 404);
  // This server does have the administration surface, so the 404 shows that the path decides which
  // surface a call gets.
  EXPECT_EQ(client.Post("/RemoteConfig/SetValues", R"({"title":"T","values":{"k":"1"}})", "application/json")->status,
            404)
      << "setting values is not a client call";

  // A second server over the same services with default options. The request below is well formed,
  // so its 404 comes from the closed surface and not from the body.
  CloudHttpServer closed(config, database, {});
  httplib::Client other("127.0.0.1", closed.Start());
  EXPECT_EQ(other.Post("/Admin/Database/FailNext", R"({"operation":"Get","count":1})", "application/json")->status, 404);
  EXPECT_TRUE(config->Values("T").empty());
}

TEST_F(CloudHttp, ACallToAServerThatIsGoneEndsFaulted) {
  test_support::CurrentContext current;
  auto connection = Connect(current.context);
  // Stopped only after connecting, so the client holds a port that was valid and the failure
  // appears in the call itself.
  server->Stop();
  // Stays empty until the callback runs, which tells a call that ended in a fault from one that
  // got no answer.
  std::optional<CloudTask> task;
  services::cloud::RealtimeDatabase::GetReference("a").GetValueAsync(
      [&](const CloudTask& t, const services::cloud::DataSnapshot&) { task = t; });
  ASSERT_TRUE(FramesUntil(current.context, [&] { return task.has_value(); }));
  EXPECT_TRUE(task->IsFaulted);
}

}  // namespace
}  // namespace cloud_test
