// The room server as its own process: two clients play in one room over ENet, their logins checked with a backend
// server on loopback.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendJson.h"
#include "services/backend/BackendService.h"
#include "tests/services/backend/TestSeed.h"
#include "tests/services/realtime/RealtimeRig.h"
#include "tests/support/CurrentContext.h"
#include "tests/support/ServerProcess.h"

namespace room_server_test {
namespace {

using namespace services::realtime;
using realtime_test::Probe;
using realtime_test::Recorder;
namespace backend = services::backend;

// Real-time limit for a server process to report its port, or to print its text and end.
constexpr auto kStartBound = std::chrono::seconds(30);

// What a client presents at login: the id goes out as "username" and the token as "token".
struct Account {
  std::string playFabId;
  std::string token;
};

// Keeps a backend running inside the test process, while each test starts the room server as a
// separate process pointed at backendUrl. Client ids 0 to 2 index both clients and recorders, so
// the two must stay the same length.
class RoomServerProcess : public ::testing::Test {
 protected:
  RoomServerProcess() {
    backend::BackendService::Options options;
    options.seedJson = backend_test::TestSeed();
    // The service is shared with the HTTP server. NewAccount can therefore call it directly, and
    // the room server still finds the same accounts over HTTP.
    service = std::make_shared<backend::BackendService>(options);
    backendServer = std::make_unique<backend::BackendHttpServer>(service, backend::BackendHttpServer::Options{});
    backendUrl = "http://127.0.0.1:" + std::to_string(backendServer->Start());
  }
  ~RoomServerProcess() override { backendServer->Stop(); }

  // Works in two steps, because the token request needs the session ticket that the login returns.
  // Decode gives a false value on success, hence EXPECT_FALSE.
  Account NewAccount(const std::string& customId) {
    backend::ServiceAnswer a = service->Handle(
        "LoginWithCustomID", {}, backend::json::Encode(backend::LoginWithCustomIDRequest{"TESTT", customId, true}));
    backend::LoginResult login;
    EXPECT_FALSE(backend::json::Decode(a.body, login)) << a.body;
    a = service->Handle("GetPhotonAuthenticationToken", login.SessionTicket,
                        backend::json::Encode(backend::GetPhotonAuthenticationTokenRequest{"rt-app"}));
    backend::GetPhotonAuthenticationTokenResult token;
    EXPECT_FALSE(backend::json::Decode(a.body, token)) << a.body;
    return {login.PlayFabId, token.PhotonCustomAuthenticationToken};
  }

  // Client `id` connects to the room server at `port` as `account`, with `token`.
  void Connect(int id, int port, const Account& account, const std::string& token) {
    // RealtimeClient is used through static calls that act on the current context, so this scope
    // decides which client is being set up.
    engine::Context::Scope scope(clients[static_cast<std::size_t>(id)]);
    realtime_test::RegisterTemplates();
    RealtimeClient::AddCallbackTarget(recorders[static_cast<std::size_t>(id)]);
    RealtimeClient::SetNickName("player" + std::to_string(id));
    AuthenticationValues auth;
    auth.AddAuthParameter("username", account.playFabId);
    // The token is passed apart from the account so that a test can pair one player's id with
    // another's token.
    auth.AddAuthParameter("token", token);
    RealtimeClient::SetAuth(auth);
    RealtimeSettings settings;
    settings.AppId = "rt-app";
    settings.AppVersion = "1.0";
    settings.Server = "127.0.0.1";
    settings.Port = port;
    // This only starts the connection; the login is settled later, while RunUntil steps the
    // clients. A failed assertion here leaves this helper, not the calling test.
    ASSERT_TRUE(RealtimeClient::Connect(settings));
  }

  // Runs f as client id and hands back its result. The scope lasts for the call only, so whatever
  // touches RealtimeClient has to happen inside f.
  template<class F>
  decltype(auto) In(int id, F&& f) {
    engine::Context::Scope scope(clients[static_cast<std::size_t>(id)]);
    return std::forward<F>(f)();
  }

  // Frames the clients until `done` holds, between frames waiting a little for the server's output; false after
  // `bound` of real time.
  bool RunUntil(test_support::ServerProcess& server, const std::function<bool()>& done,
                std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      clients.Step();
      server.ReadSome(2);
    }
    // The last step may have met the condition just as time ran out, so it is checked once more.
    return done();
  }

  std::shared_ptr<backend::BackendService> service;
  std::unique_ptr<backend::BackendHttpServer> backendServer;
  std::string backendUrl;
  test_support::Lockstep clients{3};
  std::vector<std::shared_ptr<Recorder>> recorders{std::make_shared<Recorder>(), std::make_shared<Recorder>(),
                                                   std::make_shared<Recorder>()};
};

TEST_F(RoomServerProcess, HelpNamesTheOptionsAndABadBackendUrlStopsTheStart) {
  test_support::ServerProcess help(ROOM_SERVER_PATH, {"--help"});
  const std::string text = help.ReadAll(kStartBound);
  for (const char* option : {"--port", "--backend", "--host"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  // ReadAll has already waited for the output to end, and signal 0 asks nothing of the process, so
  // this is the exit code of a program that finished by itself.
  EXPECT_EQ(help.Stop(0), 0);

  test_support::ServerProcess noBackend(ROOM_SERVER_PATH, {"--port", "0"}, true);
  noBackend.ReadAll(kStartBound);
  EXPECT_NE(noBackend.Stop(0), 0);
  test_support::ServerProcess badUrl(ROOM_SERVER_PATH, {"--port", "0", "--backend", "ftp://127.0.0.1:1"}, true);
  EXPECT_NE(badUrl.ReadAll(kStartBound).find("http://"), std::string::npos);
  EXPECT_NE(badUrl.Stop(0), 0);
}

TEST_F(RoomServerProcess, TwoClientsMeetInARoomAndPlayWhileAWrongTokenIsTurnedAway) {
  const Account a = NewAccount("device-a");
  const Account b = NewAccount("device-b");
  test_support::ServerProcess server(ROOM_SERVER_PATH, {"--port", "0", "--backend", backendUrl}, true);
  const int port = server.ReadPort(kStartBound);
  ASSERT_GT(port, 0);

  Connect(0, port, a, a.token);
  Connect(1, port, b, b.token);
  // The token is a real one but belongs to the other account, so the refusal shows that id and
  // token are checked as a pair.
  Connect(2, port, b, a.token);
  ASSERT_TRUE(RunUntil(server, [&] {
    return In(0, [] { return RealtimeClient::IsReady(); }) && In(1, [] { return RealtimeClient::IsReady(); }) &&
           recorders[2]->Saw("disconnected InvalidAuthentication");
  }));
  EXPECT_TRUE(recorders[2]->Saw("auth failed"));

  RoomOptions options;
  options.MaxPlayers = 8;
  options.PublishUserId = true;
  In(0, [&] { RealtimeClient::CreateRoom("smoke", options); });
  // The room must exist before the second client asks for a random one, or there would be nothing
  // to join.
  ASSERT_TRUE(RunUntil(server, [&] { return In(0, [] { return RealtimeClient::InRoom(); }); }));
  In(1, [] { RealtimeClient::JoinRandomRoom(); });
  ASSERT_TRUE(RunUntil(server, [&] { return recorders[0]->Saw("entered 2"); }));
  // Client 1 can read the master's user id because the room was created with PublishUserId.
  EXPECT_EQ(In(1, [] { return RealtimeClient::MasterClient()->UserId(); }), a.playFabId);

  // An object, a call to all, a property write and a stream, each seen on the other side.
  const int viewId = In(0, [] {
    engine::Ref<engine::GameObject> go =
        RealtimeClient::Instantiate(realtime_test::kBall, {}, engine::Quaternion::identity(), 0, {Value(9)});
    // Set after Instantiate, so the other side can only learn it from the stream; the 9 travels
    // with the creation data instead. 4.25 is exact in binary, which allows the plain == below.
    go->GetComponent<Probe>()->value = 4.25f;
    engine::Ref<NetworkView> view = go->GetComponent<NetworkView>();
    view->RPC("Shout", RpcTarget::AllRelayed, 1);
    return view->ViewID();
  });
  // Written by client 1, which is not the master, and expected back on both clients.
  In(1, [] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"MST", Value(3)}}); });
  // Gives an empty Ref until the object has reached that client, so the wait below tests remote
  // before reading it.
  const auto probeOn = [&](int id) {
    return In(id, [&] {
      engine::Ref<NetworkView> v = RealtimeClient::GetView(viewId);
      return v ? v->GetComponent<Probe>() : engine::Ref<Probe>();
    });
  };
  ASSERT_TRUE(RunUntil(server, [&] {
    engine::Ref<Probe> remote = probeOn(1);
    // Exactly one call on each side: the relayed call must reach its sender too, and must not run
    // there twice.
    return remote && remote->value == 4.25f && remote->calls->size() == 1 && probeOn(0)->calls->size() == 1 &&
           recorders[0]->Saw("room MST=3") && recorders[1]->Saw("room MST=3");
  }));
  EXPECT_EQ(*probeOn(1)->awakeData, ValueArray{Value(9)});
  // The first 1 is the argument, the second the sender's number in the room; the client that
  // joined later was announced as 2.
  EXPECT_EQ(probeOn(1)->calls->front(), "Shout 1 from 1");
  // Both read one room clock, which started near zero.
  const double t0 = In(0, [] { return RealtimeClient::NetTime(); });
  // No frame is stepped between the two readings, so they differ only by each client's error in
  // following the room clock, here at most a quarter of a second.
  const double t1 = In(1, [] { return RealtimeClient::NetTime(); });
  EXPECT_GT(t0, 0.0);
  EXPECT_LT(t0, 600.0);
  EXPECT_NEAR(t0, t1, 0.25);

  // SIGTERM stops it cleanly, and the clients hear that it went.
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  const std::string output = server.ReadAll(std::chrono::seconds(5));
  EXPECT_NE(output.find("room-server: stopped"), std::string::npos);
  EXPECT_NE(output.find("refused the authentication"), std::string::npos);
  // Neither token may appear in the server's output, not even the one it refused; the next check
  // asks the same of a player id.
  for (const std::string& secret : {a.token, b.token}) EXPECT_EQ(output.find(secret), std::string::npos);
  EXPECT_EQ(output.find(a.playFabId), std::string::npos);
  // The clients notice the loss only while they are stepped, so the wait goes on after the server
  // process has ended.
  ASSERT_TRUE(RunUntil(server, [&] {
    return !In(0, [] { return RealtimeClient::IsConnected(); }) && !In(1, [] { return RealtimeClient::IsConnected(); });
  }));
  EXPECT_TRUE(recorders[0]->Saw("left"));
}

}  // namespace
}  // namespace room_server_test
