/*
 * Runs the embedded backend inside a Context and uses it as the game does: through the client for
 * sign-in and tokens, and over loopback HTTP for the connection monitor. Requests are answered
 * only while frames run, so the tests step the Context until a callback has fired. The first test
 * restarts on the same folder to show that accounts last; the second hands the backend's
 * authenticator to a realtime network and tries good and bad credentials.
 */
#include "content/backend/EmbeddedBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/net/Http.h"
#include "engine/net/Ping.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendSettings.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/support/CurrentContext.h"
#include "toolkit/net/NetworkManager.h"

namespace content_test {
namespace {

using services::backend::BackendClient;
using services::backend::LoginResult;

// A fresh folder of its own under the system's temp folder.
std::filesystem::path MakeTempDir() {
  // mkdtemp overwrites the six X characters in place, so they must end the string and the buffer
  // must be writable. On success, pattern holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "embedded-backend-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class EmbeddedBackendTest : public ::testing::Test {
 protected:
  EmbeddedBackendTest()
      : dir(MakeTempDir()) {}
  // Runs after the test body has ended, when the backends declared there are already gone and no
  // longer use the folder.
  ~EmbeddedBackendTest() override { std::filesystem::remove_all(dir); }

  // Signs in with a custom id on the current Context and steps until the answer is in.
  std::optional<LoginResult> SignIn(engine::Context& ctx, const std::string& id) {
    // Stays empty both when the service answers with an error and when no answer comes within ten
    // frames, so callers assert on it before reading.
    std::optional<LoginResult> result;
    bool done = false;
    BackendClient::LoginWithCustomID({"", id, true},
                                     [&](const LoginResult& r) {
                                       result = r;
                                       done = true;
                                     },
                                     [&](const services::backend::BackendError&) { done = true; });
    for (int i = 0; i < 10 && !done; ++i) ctx.Frame(0.02f);
    return result;
  }

  std::filesystem::path dir;
};

TEST_F(EmbeddedBackendTest, TheGameSignsInInProcessAndTheMonitorIsAnsweredOnLoopback) {
  std::string firstPlayer;
  {
    engine::Context ctx{test_support::WithGameContent()};
    engine::Context::Scope scope{ctx};
    // Declared last and so destroyed first, while its Context still exists and is current.
    content::backend::EmbeddedBackend backend(dir);
    ASSERT_TRUE(backend.IsRunning());

    const HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
    EXPECT_EQ(s.pingHost, "127.0.0.1");
    // rfind with position 0 tests for a prefix. The port is left open, as only the host is fixed.
    EXPECT_EQ(s.internetCheckUrl.rfind("http://127.0.0.1:", 0), 0u);
    engine::HttpResponse page = engine::HttpGetBlocking(s.internetCheckUrl);
    EXPECT_EQ(page.result, engine::HttpResult::Success);
    // The marker must lie within the first kPagePrefixLength characters; one further down the page
    // would not count. A shorter page is simply taken whole.
    EXPECT_NE(page.body.substr(0, HalvernTools::NetworkManager::kPagePrefixLength).find(s.internetCheckMarker),
              std::string::npos);
    engine::HttpResponse time = engine::HttpGetBlocking(s.timeServiceUrl);
    ASSERT_EQ(time.result, engine::HttpResult::Success);
    // The time has to be a JSON integer; the same digits in quotes would fail.
    EXPECT_TRUE(nlohmann::json::parse(time.body)["currentFileTime"].is_number_integer());
    // Zero is accepted, since a loopback connection can take less than a millisecond.
    EXPECT_GE(engine::MeasureTcpConnectMs(s.pingHost, s.pingPort, 5000), 0);

    std::optional<LoginResult> login = SignIn(ctx, "device-1");
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->NewlyCreated);
    EXPECT_TRUE(BackendClient::IsSignedIn());
    // Kept outside the block, as the Context and backend of this first run end with it.
    firstPlayer = login->PlayFabId;
  }
  // A later run on the same data folder finds the account.
  engine::Context ctx{test_support::WithGameContent()};
  engine::Context::Scope scope{ctx};
  // Only the folder is shared with the first run, so an account found now must have been read from
  // it.
  content::backend::EmbeddedBackend backend(dir);
  std::optional<LoginResult> again = SignIn(ctx, "device-1");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->NewlyCreated);
  EXPECT_EQ(again->PlayFabId, firstPlayer);
}

// The three connection attempts at the end differ in one value each, so a refusal can be put down
// to that value.
TEST_F(EmbeddedBackendTest, TheRealtimeServiceLetsInOnlyAPlayerWithTheTokenTheBackendIssuedForItsApp) {
  using namespace services::realtime;
  engine::Context ctx{test_support::WithGameContent()};
  engine::Context::Scope scope{ctx};
  content::backend::EmbeddedBackend backend({});
  ASSERT_TRUE(backend.RealtimeAuthenticator());
  std::optional<LoginResult> login = SignIn(ctx, "device-rt");
  ASSERT_TRUE(login);
  const std::string appId = services::backend::BackendSettings::Instance()->RealtimeAppId;
  std::string token;
  BackendClient::GetPhotonAuthenticationToken(
      {appId}, [&](const auto& r) { token = r.PhotonCustomAuthenticationToken; },
      [](const services::backend::BackendError&) {});
  // The token arrives through the callback while frames run; ten frames without one leave it empty
  // and the assertion ends the test.
  for (int i = 0; i < 10 && token.empty(); ++i) ctx.Frame(0.02f);
  ASSERT_FALSE(token.empty());

  // The embedded backend's check on a network of this test's clock.
  double now = 0;
  InProcessNetwork::Options options;
  // Reads now by reference, so the loop below moves the network's time by changing the variable.
  options.clock = [&] { return now; };
  options.server.authenticator = backend.RealtimeAuthenticator();
  auto network = std::make_shared<InProcessNetwork>(std::move(options));
  RealtimeClient::UseNetwork(network);
  // One whole attempt, from credentials to disconnect, so that the next starts from a disconnected
  // client.
  auto connect = [&](const std::string& app, const std::string& withToken) {
    AuthenticationValues auth;
    auth.AddAuthParameter("username", login->PlayFabId);
    auth.AddAuthParameter("token", withToken);
    RealtimeClient::SetAuth(auth);
    RealtimeSettings settings;
    settings.AppId = app;
    EXPECT_TRUE(RealtimeClient::Connect(settings));
    // Ends as soon as the client leaves the Authenticating state, whether let in or refused, or
    // after 20 rounds, which is 0.4 seconds of the test's clock.
    for (int i = 0; i < 20 && RealtimeClient::ConnectionState() == ClientState::Authenticating; ++i) {
      // Time moves first, then the network acts on it, then the client's frame can pick up the
      // outcome.
      now += 0.02;
      network->Step();
      ctx.Frame(0.02f);
    }
    // Read before Disconnect, which would end the very state being asked about.
    const bool ready = RealtimeClient::IsReady();
    RealtimeClient::Disconnect();
    return ready;
  };
  EXPECT_TRUE(connect(appId, token));
  // One added character makes the token wrong; the line after keeps the token right and changes
  // the app it was issued for.
  EXPECT_FALSE(connect(appId, token + "0"));
  EXPECT_FALSE(connect("another-app", token));
  // Takes the network away from the client before the test ends, as its clock refers to a local
  // variable.
  RealtimeClient::UseNetwork(nullptr);
}

}  // namespace
}  // namespace content_test
