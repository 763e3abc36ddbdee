// What the room server refuses: it drops and logs, and the room goes on. A hand-made peer speaks the protocol
// directly to the rig's server, next to real clients; a second one watches what the server passes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/realtime/detail/Protocol.h"
#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

namespace wire = services::realtime::detail;

// A peer without the client library: it hands bytes straight to the server's Receive and keeps the
// raw answers. Constructing it connects it, but it has to Authenticate before Join is accepted.
// Since no client code checks what it sends, a test can use it to break the protocol on purpose.
class RawPeer {
 public:
  // The server's end of the connection. It copies the bytes of each message and drops the channel,
  // so Got cannot tell how a message was sent. Close only sets a flag, which lets a test ask later
  // whether the server hung up.
  struct Link final : IServerLink {
    std::vector<Bytes> got;
    bool closed = false;
    void Send(Channel, const SharedBytes& bytes) override { got.push_back(*bytes); }
    void Close() override { closed = true; }
  };

  explicit RawPeer(RoomServer& server) : server_(server), link_(std::make_shared<Link>()) {
    id_ = server_.Connect(link_);
  }

  // Takes the bytes as they are, so cut, padded or empty messages can be sent as well as encoded
  // ones.
  void Send(const Bytes& bytes, Channel channel = Channel::Reliable) { server_.Receive(id_, channel, bytes); }
  template<class T>
  void Send(const T& message, Channel channel = Channel::Reliable) {
    // For an argument of type Bytes the compiler prefers the overload above to this template, so
    // the call ends there and does not recurse.
    Send(wire::Encode(message), channel);
  }
  void Authenticate(const std::string& user) {
    wire::Authenticate a;
    a.appId = RealtimeSettings().AppId;
    a.appVersion = "1.0";
    a.nickName = user;
    a.parameters = {{"username", Value(user)}, {"token", Value("t")}};
    Send(a);
  }
  void Join(const std::string& room) {
    wire::RoomRequest r;
    // Asks to join and not to create, so the room has to exist already; the fixture's clients make
    // both rooms first.
    r.op = wire::Op::JoinRoom;
    r.name = room;
    r.nickName = "raw";
    Send(wire::Encode(r));
  }

  // The messages of type T it was sent, in order.
  template<class T>
  std::vector<T> Got() const {
    std::vector<T> out;
    for (const Bytes& b : link_->got) {
      // The type is peeked at first, so messages of other types are skipped without being decoded
      // as T.
      if (wire::PeekOp(b) == T::kOp) out.push_back(wire::Decode<T>(b));
    }
    return out;
  }
  std::size_t Count() const { return link_->got.size(); }
  bool Closed() const { return link_->closed; }

 private:
  RoomServer& server_;
  std::shared_ptr<Link> link_;
  RoomServer::PeerId id_ = 0;
};

// Sets up two rooms: "arena" with clients 0 and 1, the raw peer and the watcher, and "other" with
// client 2. The raw peer joins the arena third and so becomes actor 3, the number that the
// expected texts "from 3" rely on.
class ServerChecks : public RealtimeTest {
 protected:
  // The two peers are members, so they are connected before this body runs, but they take no place
  // in a room until they join below. That leaves the first two actor numbers of the arena to the
  // real clients.
  ServerChecks() {
    FillRoom(2);
    // Client 2 in a room of its own.
    AddClient();
    Enter(2, "other");
    ball = Make(0, kBall);
    roomObject = Make(0, kBot, {}, true);
    // View ids are unique within a room: the other room's second object has an id that the arena lacks.
    Make(2, kBall);
    otherBall = Make(2, kBall);
    raw.Authenticate("raw");
    watcher.Authenticate("watcher");
    Settle();
    // The raw peer passes through the other room first, so it knows that room's id.
    raw.Join("other");
    // The join result has to be there before at(0) reads it.
    Settle();
    otherRoom = raw.Got<wire::JoinResult>().at(0).roomId;
    // The raw peer has to leave first, so that afterwards it knows the other room's id without
    // being in that room.
    raw.Send(wire::LeaveRoom{});
    raw.Join("arena");
    watcher.Join("arena");
    Settle();
    // Index 1, because the answer from the other room is still at index 0.
    const wire::JoinResult joined = raw.Got<wire::JoinResult>().at(1);
    // EXPECT and not ASSERT, since the ASSERT macros cannot be used in a constructor.
    EXPECT_EQ(joined.code, ErrorCode::Ok);
    arena = joined.roomId;
    actor = joined.you;
  }

  // By default this is a valid call of Probe's Hit with 5, aimed at the others in the room. Each
  // test spoils one thing about it, so a refusal can have just that one cause.
  wire::RemoteCall Call(std::uint32_t room, int viewId, std::string name = "Hit", ValueArray args = {Value(5)}) {
    wire::RemoteCall c;
    c.roomId = room;
    c.viewId = viewId;
    c.name = std::move(name);
    c.target = static_cast<std::uint8_t>(RpcTarget::Others);
    c.args = std::move(args);
    return c;
  }
  wire::Streams Stream(std::uint32_t room, int viewId) {
    wire::Streams s;
    s.roomId = room;
    // Holds one float, as Probe streams one, and 99 is a value that no object here has by itself.
    s.items.push_back({viewId, wire::EncodeStreamPayload({Value(99.0f)})});
    return s;
  }
  // What the server passed on to the watcher from the raw peer.
  std::size_t Relayed() const {
    // Ownership and room state changes count whoever caused them, as no test here makes a legal
    // one. The other kinds count only with the raw peer's actor number, and instantiations only
    // with id 1999, so the raw peer's own legal object does not disturb the zero.
    std::size_t n = watcher.Got<wire::OwnershipChanged>().size() + watcher.Got<wire::RoomStateChanged>().size();
    for (const auto& m : watcher.Got<wire::StreamsEvent>()) n += m.sender == actor ? 1 : 0;
    for (const auto& m : watcher.Got<wire::RemoteCallEvent>()) n += m.sender == actor ? 1 : 0;
    for (const auto& m : watcher.Got<wire::PropertiesChanged>()) n += m.sender == actor ? 1 : 0;
    for (const auto& m : watcher.Got<wire::Instantiated>()) n += m.viewId == 1999 ? 1 : 0;
    return n;
  }

  RawPeer raw{rig.Server()};
  RawPeer watcher{rig.Server()};
  int ball = 0;
  int roomObject = 0;
  int otherBall = 0;
  std::uint32_t arena = 0;
  std::uint32_t otherRoom = 0;
  int actor = 0;
};

TEST_F(ServerChecks, WhatASenderMayNotDoIsDroppedAndLoggedAndTheRoomGoesOn) {
  // Shows that the setup itself adds nothing to the count, so the zeros expected in the loop speak
  // for the cases alone.
  ASSERT_EQ(Relayed(), 0u);
  // One refused message: a label for the failure output, the send itself, and a text that the
  // server's log must then show once more.
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* logged;
  };
  // 70 * 1024 is 71680 bytes of text, which is above the limit of 65536 even before the rest of
  // the message is added.
  const Bytes big = wire::Encode(Call(arena, ball, "Hit", {Value(std::string(70 * 1024, 'x'))}));
  // This and the next are a valid call with one byte too many and one too few, so their length is
  // all that is wrong with them.
  Bytes trailing = wire::Encode(Call(arena, ball));
  trailing.push_back(0);
  Bytes truncated = wire::Encode(Call(arena, ball));
  truncated.pop_back();
  wire::SetProperties otherRoomWrite;
  otherRoomWrite.roomId = otherRoom;
  otherRoomWrite.changed = {{"MST", Value(3)}};
  wire::SetProperties strangerWrite;
  strangerWrite.roomId = arena;
  // The arena holds four players, and none of them has this number.
  strangerWrite.actor = 42;
  strangerWrite.changed = {{"LL", Value(true)}};
  wire::Instantiate foreignId;
  foreignId.roomId = arena;
  foreignId.viewId = 1999;  // actor 1's range
  foreignId.path = kBall;
  wire::SetRoomState close;
  close.roomId = arena;
  close.which = wire::SetRoomState::kOpen;
  close.isOpen = false;

  // An object of the raw peer's own, for a stream that it may send but that does not decode.
  wire::Instantiate own;
  own.roomId = arena;
  // Ids come in blocks of 1000 per actor, so actor 3 uses 3001 here, while 1999 above lies in the
  // block of actor 1.
  own.viewId = actor * 1000 + 1;
  own.path = kBall;
  // Sent before the cases run, so the garbled stream passes the ownership check and is refused for
  // its values.
  raw.Send(own);
  wire::Streams garbled = Stream(arena, own.viewId);
  // Only the inner payload is replaced; the message around it still encodes and decodes.
  garbled.items[0].payload = {1, 0xFF};

  // The lambdas hold references to the messages above, so these have to live until the loop is
  // done.
  const std::vector<Case> cases{
      {"a stream whose values do not decode", [&] { raw.Send(garbled, Channel::Unreliable); },
       "that does not decode"},
      {"a stream for an object of another player", [&] { raw.Send(Stream(arena, ball), Channel::Unreliable); },
       "which it does not own"},
      {"a stream for a room object from a client that is not the master",
       [&] { raw.Send(Stream(arena, roomObject), Channel::Unreliable); }, "which it does not own"},
      {"a stream naming another room", [&] { raw.Send(Stream(otherRoom, otherBall), Channel::Unreliable); },
       "a stream naming a room it is not in"},
      {"a call naming another room", [&] { raw.Send(Call(otherRoom, otherBall)); }, "a call naming a room"},
      {"a call for a view of another room", [&] { raw.Send(Call(arena, otherBall)); }, "which is not in its room"},
      {"a call on the unreliable channel", [&] { raw.Send(Call(arena, ball), Channel::Unreliable); },
       "on the unreliable channel"},
      {"a property write naming another room", [&] { raw.Send(otherRoomWrite); }, "a property write naming a room"},
      {"a property write for a player not in the room", [&] { raw.Send(strangerWrite); }, "who is not in its room"},
      {"an ownership request naming another room",
       [&] { raw.Send(wire::TransferOwnership{otherRoom, otherBall, actor}); }, "an ownership request naming a room"},
      {"an ownership request for a view of another room",
       [&] { raw.Send(wire::TransferOwnership{arena, otherBall, actor}); }, "which is not in its room"},
      {"an instantiation with another player's view id", [&] { raw.Send(foreignId); }, "it may not use"},
      {"a room state change from a client that is not the master", [&] { raw.Send(close); }, "not the master"},
      {"a message over 64 KiB", [&] { raw.Send(big); }, "over 64 KiB"},
      {"an empty message", [&] { raw.Send(Bytes{}); }, "does not decode"},
      {"a message cut short", [&] { raw.Send(truncated); }, "does not decode"},
      {"a message with bytes left over", [&] { raw.Send(trailing); }, "does not decode"},
      {"a message of no known type", [&] { raw.Send(Bytes{200, 1, 2}); }, "unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both counts grow over the whole test and some cases share a text, such as "does not decode",
    // so each case compares with the numbers just before its own send.
    const auto dropped = rig.Server().stats().dropped;
    const int logged = rig.ServerLogs().Count(c.logged);
    c.send();
    Settle(0.1);
    EXPECT_EQ(rig.Server().stats().dropped, dropped + 1);
    EXPECT_EQ(rig.ServerLogs().Count(c.logged), logged + 1);
    // Relayed counts from the start of the test, so something passed on late from an earlier case
    // would show up here too.
    EXPECT_EQ(Relayed(), 0u);
    EXPECT_FALSE(raw.Closed());
  }
  Settle();
  // Nothing reached the clients either.
  for (int c : {0, 1}) EXPECT_TRUE(ProbeOf(c, ball)->calls->empty()) << c;
  EXPECT_TRUE(ProbeOf(2, otherBall)->calls->empty());
  // The refused write carried "MST", so it must be missing both in the sender's room and in the
  // room that it named.
  EXPECT_FALSE(In(0, [] { return Has(RealtimeClient::CurrentRoom()->CustomProperties(), "MST"); }));
  EXPECT_FALSE(In(2, [] { return Has(RealtimeClient::CurrentRoom()->CustomProperties(), "MST"); }));
  EXPECT_TRUE(In(1, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));

  // The room goes on: a call on a view the sender does not own is relayed, and the sender is still in the room.
  raw.Send(Call(arena, ball));
  Settle();
  for (int c : {0, 1}) EXPECT_EQ(*ProbeOf(c, ball)->calls, std::vector<std::string>{"Hit 5 from 3"}) << c;
  // Clients 0 and 1, the raw peer and the watcher: no refusal cost anyone a place.
  EXPECT_EQ(rig.Server().PlayersIn("arena"), 4);
}

// Three messages go out before any login. The join and the call are each logged as refused, hence
// 2, while the ping is answered with the client's own time, 1.5.
TEST_F(ServerChecks, NothingButAuthenticationAndPingsIsTakenBeforeTheLogin) {
  RawPeer stranger(rig.Server());
  stranger.Join("arena");
  stranger.Send(Call(arena, ball));
  stranger.Send(wire::Ping{1.5});
  Settle();
  EXPECT_EQ(rig.ServerLogs().Count("before authentication"), 2);
  ASSERT_EQ(stranger.Got<wire::Pong>().size(), 1u);
  EXPECT_EQ(stranger.Got<wire::Pong>()[0].clientTime, 1.5);
  EXPECT_TRUE(stranger.Got<wire::JoinResult>().empty());
  EXPECT_EQ(rig.Server().PlayersIn("arena"), 4);
}

TEST_F(ServerChecks, TheServerPutsTheSendersActorOnWhatItRelays) {
  // A client cannot speak for another: the sender of a relayed call is the actor the server gave it.
  wire::RemoteCall c = Call(arena, ball, "Shout", {Value(1)});
  // Others would leave out the sender. With this target the call comes back to the raw peer
  // through the server, so the test can read the sender that was stamped on it.
  c.target = static_cast<std::uint8_t>(RpcTarget::AllRelayed);
  raw.Send(c);
  Settle();
  ASSERT_EQ(raw.Got<wire::RemoteCallEvent>().size(), 1u);
  EXPECT_EQ(raw.Got<wire::RemoteCallEvent>()[0].sender, actor);
  EXPECT_EQ(*ProbeOf(1, ball)->calls, std::vector<std::string>{"Shout 1 from 3"});
  // A send time from the future is replaced by the server's clock.
  c.sendTime = 1e9;
  raw.Send(c);
  Settle();
  // back() is the second event, the one sent with 1e9; its time must not lie beyond the rig's
  // present.
  EXPECT_LE(raw.Got<wire::RemoteCallEvent>().back().sendTime, rig.Now());
}

// ---- authentication

class Authentication : public RealtimeTest {
 protected:
  // Builds server options whose check notes each request and answers at once, accepting user0 with
  // "good-token" and nobody else. It is static because it runs before the fixture's base is
  // constructed.
  static RoomServer::Options WithCheck(std::vector<IRealtimeAuthenticator::Request>* asked) {
    RoomServer::Options o;
    o.authenticator = std::make_shared<FunctionAuthenticator>(
        [asked](const IRealtimeAuthenticator::Request& r, std::function<void(bool)> done) {
          asked->push_back(r);
          done(r.userId == "user0" && r.token == "good-token");
        });
    return o;
  }
  // The address of asked is passed on before the vector itself is constructed. That holds because
  // the check only stores the pointer here and first uses it when a client logs in.
  Authentication() : RealtimeTest(WithCheck(&asked)) {}

  // Replaces the credentials that AddClient set and starts connecting, without waiting for ready,
  // since a refused client never gets there.
  void Auth(int id, const std::string& token) {
    In(id, [&] {
      AuthenticationValues auth;
      auth.AddAuthParameter("username", "user" + std::to_string(id));
      auth.AddAuthParameter("token", token);
      RealtimeClient::SetAuth(auth);
      RealtimeSettings s;
      s.AppVersion = "2.5";
      ASSERT_TRUE(RealtimeClient::Connect(s));
    });
  }

  std::vector<IRealtimeAuthenticator::Request> asked;
};

TEST_F(Authentication, TheServerAsksTheCheckAndARefusalEndsTheConnectionWithoutTheTokenInAnyLog) {
  AddClient();
  AddClient();
  Auth(0, "good-token");
  Auth(1, "bad-token");
  Settle();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].appId, RealtimeSettings().AppId);
  EXPECT_EQ(asked[0].appVersion, "2.5");
  EXPECT_TRUE(In(0, [] { return RealtimeClient::IsReady(); }));
  EXPECT_EQ(In(0, [] { return RealtimeClient::LocalPlayer()->UserId(); }), "user0");

  EXPECT_FALSE(In(1, [] { return RealtimeClient::IsConnected(); }));
  // Takes the last two lines, as their order matters: the reason for the refusal is reported
  // before the disconnect.
  const std::vector<std::string> tail(Rec(1).lines.end() - 2, Rec(1).lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"auth failed", "disconnected InvalidAuthentication"}));
  // Two clients connected, and the server has let go of the refused one.
  EXPECT_EQ(rig.Server().PeerCount(), 1u);
  // The server's log may contain neither the word "token" nor the name of the refused user.
  for (const engine::LogLine& line : rig.ServerLogs().Lines()) {
    EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("user1"), std::string::npos) << line.text;
  }
  for (int c : {0, 1}) {
    // Here the search is for "-token", the part that both secrets share, so a client's log may
    // still use the plain word.
    for (const engine::LogLine& line : rig.Logs(c).Lines()) EXPECT_EQ(line.text.find("-token"), std::string::npos);
  }
}

}  // namespace
}  // namespace realtime_test
