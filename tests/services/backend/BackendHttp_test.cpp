// What only the HTTP side has: time-outs, the admin surface, the network monitor's documents.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/services/backend/BackendHarness.h"

namespace backend_test {
namespace {

// A port that takes connections into its backlog and never answers.
class SilentPort {
 public:
  // Listening without ever calling accept is enough: the kernel completes the handshake, so a
  // client connects and then waits for a reply that does not come. The address leaves the port at
  // 0, so the system picks a free one and getsockname reads it back.
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname takes the buffer's size through this variable, so it has to be set before the
    // call.
    socklen_t length = sizeof(addr);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("no silent port");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::shared_ptr<HttpConnection> ConnectionTo(int port, int timeoutMs) {
  HttpConnection::Options o;
  o.port = port;
  o.titleId = "TESTT";
  o.timeoutMs = timeoutMs;
  return std::make_shared<HttpConnection>(o);
}

class BackendHttpTest : public ::testing::Test {
 protected:
  // Must be declared before the scope, which refers to it. The scope then keeps this Context
  // current for the whole test, so the tests here can call BackendClient directly.
  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};

  // Steps frames until `done`, waiting (bounded) for answers from the connection's threads.
  void Pump(const bool& done) {
    // The 20 s limit lies well above the 200 ms and 2 s timeouts of the calls awaited here, so
    // these end by their own timeout first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      while (ctx.GetDispatcher().Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
      }
      ctx.Frame(0.02f);
    }
    ASSERT_TRUE(done);
  }
};

// Tells two failures apart: a peer that accepts the connection but stays silent gives
// RequestTimeout, and a port where nobody listens gives ConnectionError.
TEST_F(BackendHttpTest, AServerThatDoesNotAnswerEndsTheCallWithATimeOutAndAMissingOneWithAConnectionError) {
  SilentPort silent;
  BackendClient::Install(ConnectionTo(silent.port(), 200));
  std::optional<BackendError> error;
  bool done = false;
  const auto started = std::chrono::steady_clock::now();
  BackendClient::LoginWithCustomID({"", "p", true}, [&](const LoginResult&) { done = true; },
                                   [&](const BackendError& e) {
                                     error = e;
                                     done = true;
                                   });
  EXPECT_FALSE(done);
  Pump(done);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Error, "RequestTimeout");
  // No HTTP answer was received, so there is no status to report.
  EXPECT_EQ(error->HttpCode, 0);
  // A loose bound for a 200 ms timeout, which leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_FALSE(BackendClient::IsSignedIn());

  int closed = 0;
  {
    // Bound and closed again: nothing listens there.
    SilentPort gone;
    closed = gone.port();
  }
  BackendClient::Install(ConnectionTo(closed, 2000));
  // Both are shared by the two calls; with `done` still true, Pump would return at once without
  // waiting for the second answer.
  error.reset();
  done = false;
  BackendClient::GetTime({}, [&](const GetTimeResult&) { done = true; },
                         [&](const BackendError& e) {
                           error = e;
                           done = true;
                         });
  Pump(done);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Error, "ConnectionError");
  BackendClient::Install(nullptr);
}

// The call's own timeout is 60 s, so returning from Install within 10 s can only mean that the
// pending request was given up, not that it ran out.
TEST_F(BackendHttpTest, ReplacingAConnectionWithACallInFlightNeitherWaitsNorDeliversLater) {
  SilentPort silent;
  BackendClient::Install(ConnectionTo(silent.port(), 60'000));
  bool heard = false;
  BackendClient::GetTime({}, [&](const GetTimeResult&) { heard = true; }, [&](const BackendError&) { heard = true; });
  const auto started = std::chrono::steady_clock::now();
  BackendClient::Install(nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "the call is aborted";
  // Answers are delivered by frames, so one is stepped after the removal to give a late answer its
  // chance to show.
  ctx.Frame(0.02f);
  EXPECT_FALSE(heard);
}

// Sends the same sequence of requests to a server with and without the admin surface, so the two
// branches at the end judge identical traffic.
TEST_F(BackendHttpTest, TheAdminSurfaceIsOffUnlessAskedForAndAnswersWhenItIs) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "admin" : "no admin");
    ServiceHarness harness(Transport::Http, TestSeed(), admin);
    // Signs in on the service itself; only the calls made through the transport below depend on
    // how the server was set up.
    ServiceAnswer login = harness.service->Handle(
        "LoginWithCustomID", {}, R"({"TitleId":"TESTT","CustomId":"p","CreateAccount":true})");
    LoginResult session;
    ASSERT_FALSE(json::Decode(login.body, session));
    HttpTransport t("127.0.0.1", harness.server->port(), 5000);
    AdminGrantCurrencyRequest grant{session.PlayFabId, "GM", 5};
    RawAnswer granted = t.Call("/Admin/GrantCurrency", {}, json::Encode(grant));
    RawAnswer clock = t.Call("/Admin/SetClock", {}, R"({"Time":"2024-05-01T13:00:00Z"})");
    // Count is 1, so only the first of the two GetTime calls that follow is to fail.
    RawAnswer fail = t.Call("/Admin/FailNext", {},
                            R"({"Operation":"GetTime","Count":1,"Error":{"Error":"Busy","HttpCode":503}})");
    RawAnswer first = t.Call("/Client/GetTime", session.SessionTicket, "{}");
    RawAnswer second = t.Call("/Client/GetTime", session.SessionTicket, "{}");
    if (!admin) {
      EXPECT_EQ(granted.status, 404);
      EXPECT_EQ(clock.status, 404);
      EXPECT_EQ(fail.status, 404);
      EXPECT_EQ(first.status, 200);
      // Granting 0 reads the balance: it is still the starting 50, so the refused grant of 5 had
      // no effect.
      EXPECT_EQ(harness.service->GrantCurrency(session.PlayFabId, "GM", 0), 50);
      continue;
    }
    // The starting 50 plus the 5 granted.
    EXPECT_EQ(granted.body, R"({"Balance":55})");
    EXPECT_EQ(clock.status, 200);
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(BackendClient::DecodeError(first).Error, "Busy");
    // One answer shows two things: the injected failure is used up, and the clock stands where the
    // admin call set it.
    EXPECT_EQ(second.body, R"({"Time":"2024-05-01T13:00:00.0000000Z"})");
    EXPECT_EQ(t.Call("/Admin/Reset", {}, "{}").status, 200);
    EXPECT_EQ(t.Call("/Client/GetTime", session.SessionTicket, "{}").status, 401) << "reset forgets every account";
    EXPECT_EQ(t.Call("/Admin/Seed", {}, R"({"TitleId":""})").status, 400) << "a bad seed is refused";
    // The title is unchanged, so the refused seed did not replace the one in use.
    EXPECT_EQ(harness.service->TitleId(), "TESTT");
  }
}

TEST_F(BackendHttpTest, TheMonitorsCheckPageTimeAndPingAreServedWithoutTheClientApi) {
  BackendService::Options options;
  options.seedJson = TestSeed();
  auto service = std::make_shared<BackendService>(options);
  service->SetTime(engine::DateTime(2024, 5, 1, 5, 0, 0, engine::DateTimeKind::Utc));
  BackendHttpServer::Options o;
  // Switches off the game's operations, leaving the page, the time and the ping.
  o.clientApi = false;
  BackendHttpServer server(service, o);
  server.Start();

  httplib::Client client("127.0.0.1", server.port());
  httplib::Result page = client.Get("/check");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "starts with" check.
  EXPECT_EQ(page->body.rfind("<!doctype html>", 0), 0u) << "the marker the monitor looks for, at the start";
  httplib::Result time = client.Get("/time");
  ASSERT_TRUE(time);
  EXPECT_EQ(Json::parse(time->body)["currentFileTime"], service->Now().ToFileTimeUtc());
  httplib::Result call = client.Post("/Client/GetTime", "{}", "application/json");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->status, 404) << "the game's calls stay in process";
  EXPECT_TRUE(server.IsRunning());
}

}  // namespace
}  // namespace backend_test
