/*
 * Provides the shared fixture for the realtime tests: clients run against one room server on a
 * stepped clock, and what each client hears is written down for comparison. A test adds clients,
 * enters rooms and makes network objects through RealtimeTest, which runs each step inside the
 * right client and then steps the rig until the effect shows. Callbacks land as text in that
 * client's Recorder, while remote calls and streams land in the Probe on its copy of the object. A
 * client's id doubles as its index in recorders, so clients have to be added through the fixture's
 * own AddClient.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Templates.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"
#include "tests/support/RealtimeLockstep.h"

namespace realtime_test {

using namespace services::realtime;

// Writes down every callback it hears, one line each, so a test can compare whole sequences.
class Recorder : public RealtimeCallbacks {
 public:
  std::vector<std::string> lines;

  // An empty reference becomes "none", so a callback that carries no player still gives a line.
  static std::string Who(const PlayerRef& p) { return p ? std::to_string(p->ActorNumber()) : "none"; }
  static std::string Keys(const Properties& changed) {
    std::string out;
    // The pairs follow the iteration order of Properties, with a comma before each one but the
    // first, as in "A=1,B=2".
    for (const auto& [key, value] : changed) out += (out.empty() ? "" : ",") + key + "=" + value.ToString();
    return out;
  }
  bool Saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  int Count(const std::string& prefix) const {
    int n = 0;
    // With a start position of 0, rfind can match only at the front, which makes this a
    // starts-with test. The prefix "entered 1" therefore also counts "entered 12".
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Lines that start with `prefix`, in order.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }

  void OnConnectedToMaster() override { lines.push_back("master"); }
  void OnDisconnected(DisconnectCause cause) override {
    lines.push_back(std::string("disconnected ") + ToString(cause));
  }
  void OnCustomAuthenticationFailed(const std::string&) override { lines.push_back("auth failed"); }
  void OnJoinedLobby() override { lines.push_back("lobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    for (const RoomInfo& r : rooms) {
      // An open room with two of four players reads "list arena 2/4 open"; one that has gone from
      // the list ends in " removed".
      lines.push_back("list " + r.Name + " " + std::to_string(r.PlayerCount) + "/" + std::to_string(r.MaxPlayers) +
                      (r.IsOpen ? " open" : " closed") + (r.RemovedFromList ? " removed" : ""));
    }
  }
  void OnCreatedRoom() override { lines.push_back("created"); }
  void OnRoomCreationFailed(short code, const std::string&) override {
    lines.push_back("create failed " + std::to_string(code));
  }
  void OnJoinedRoom() override { lines.push_back("joined"); }
  void OnJoinRoomFailed(short code, const std::string&) override {
    lines.push_back("join failed " + std::to_string(code));
  }
  void OnJoinRandomFailed(short code, const std::string&) override {
    lines.push_back("random failed " + std::to_string(code));
  }
  void OnLeftRoom() override { lines.push_back("left"); }
  void OnPlayerEnteredRoom(const PlayerRef& p) override { lines.push_back("entered " + Who(p)); }
  void OnPlayerLeftRoom(const PlayerRef& p) override { lines.push_back("player left " + Who(p)); }
  void OnMasterClientSwitched(const PlayerRef& p) override { lines.push_back("new master " + Who(p)); }
  void OnRoomPropertiesUpdate(const Properties& changed) override { lines.push_back("room " + Keys(changed)); }
  void OnPlayerPropertiesUpdate(const PlayerRef& p, const Properties& changed) override {
    lines.push_back("player " + Who(p) + " " + Keys(changed));
  }
  void OnOwnershipTransfered(const engine::Ref<NetworkView>& view, const PlayerRef& previous) override {
    // The new owner is read from the view while the callback runs, and the old one comes from the
    // argument: "owner 1001 2 from 1" is view 1001 passing from actor 1 to actor 2.
    lines.push_back("owner " + std::to_string(view->ViewID()) + " " + Who(view->Owner()) + " from " + Who(previous));
  }
  void OnOwnershipTransferFailed(const engine::Ref<NetworkView>& view, const PlayerRef&) override {
    lines.push_back("owner refused " + std::to_string(view->ViewID()));
  }
};

// A network object's component that notes what it saw: the view in Awake, its creation callback, the calls it
// answered, and one float it streams.
class Probe : public engine::Behaviour,
              public IRemoteCallReceiver,
              public IObservedStream,
              public IInstantiationCallback {
  ENGINE_TYPE(Probe, "Test.Probe", engine::Behaviour)

 public:
  float value = 0.0f;
  engine::NonSerialized<int> awakeViewId{0};
  // The -1 here and in createdAt stays until the matching hook has run, so a test can tell a hook
  // that was not called from one that stored a value.
  engine::NonSerialized<int> awakeOwner{-1};
  engine::NonSerialized<ValueArray> awakeData;
  engine::NonSerialized<int> created{0};
  engine::NonSerialized<std::vector<std::string>> calls;
  engine::NonSerialized<int> streamsRead{0};
  engine::NonSerialized<int> streamsWritten{0};
  // Both Hit and the reading side of the stream write this, so it holds the send time of whichever
  // came last.
  engine::NonSerialized<double> lastSendTime{0.0};
  engine::NonSerialized<double> createdAt{-1.0};

  void Awake() override {
    // The view is used without a check, so a Probe needs a NetworkView on its object by the time
    // Awake runs. Both templates below add the view first.
    engine::Ref<NetworkView> v = GetComponent<NetworkView>();
    awakeViewId = v->ViewID();
    awakeOwner = v->OwnerActorNr();
    awakeData = v->InstantiationData();
  }
  void OnPhotonInstantiate(const MessageInfo& info) override {
    *created += 1;
    createdAt = info.SendTime;
  }
  const RemoteCallTable& RemoteCalls() const override {
    // Built on the first call and then shared by every Probe. The strings are the names that
    // remote calls carry, so a test that sends "Hit" by hand depends on this spelling.
    static const RemoteCallTable table =
        RemoteCallTable().Add("Hit", &Probe::Hit).Add("Note", &Probe::Note).Add("Shout", &Probe::Shout);
    return table;
  }
  void Hit(int amount, const MessageInfo& info) {
    calls->push_back("Hit " + std::to_string(amount) + " from " + Recorder::Who(info.Sender));
    lastSendTime = info.SendTime;
  }
  // Takes no MessageInfo, unlike the other two, so the line names no sender. The cast cuts off the
  // fraction: an x of 1.9 is noted as 1.
  void Note(std::string text, engine::Vector3 at) {
    calls->push_back("Note " + text + " " + std::to_string(static_cast<int>(at.x)));
  }
  void Shout(int order, const MessageInfo& info) {
    calls->push_back("Shout " + std::to_string(order) + " from " + Recorder::Who(info.Sender));
  }
  void OnPhotonSerializeView(SerializationStream& stream, const MessageInfo& info) override {
    if (stream.IsWriting()) *streamsWritten += 1;
    // One call serves both directions: it puts value into the stream when writing and overwrites
    // value when reading. The counters around it tell a test which of the two happened on this
    // copy.
    stream.Serialize(value);
    if (stream.IsReading()) {
      *streamsRead += 1;
      lastSendTime = info.SendTime;
    }
  }
};

inline const char* const kBall = "Test/Ball";
inline const char* const kBot = "Test/Bot";

// The templates the tests make network objects of: a ball that stays with its owner, a bot that changes hands.
inline void RegisterTemplates() {
  engine::Templates::Register(kBall, [](engine::GameObject& root) {
    engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
    engine::Ref<Probe> probe = root.AddComponent<Probe>();
    // The view streams the components in this list, so without this entry the probe's value would
    // stay on its owner's copy.
    view->ObservedComponents.push_back(probe);
  });
  engine::Templates::Register(kBot, [](engine::GameObject& root) {
    engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
    view->OwnershipTransfer = OwnershipOption::Takeover;
    engine::Ref<Probe> probe = root.AddComponent<Probe>();
    view->ObservedComponents.push_back(probe);
  });
}

// The rig of most tests: clients on the lockstep network, each with a recorder and the templates.
class RealtimeTest : public ::testing::Test {
 protected:
  // A derived fixture passes its server options through here, because the rig takes them when it
  // is constructed, before any client exists.
  explicit RealtimeTest(RoomServer::Options server = {}, float tick = test_support::kFixedStep)
      : rig(tick, std::move(server)) {}

  test_support::RealtimeLockstep rig;
  std::vector<std::shared_ptr<Recorder>> recorders;

  int AddClient(double latency = 0.05, std::string nickName = {}) {
    const int id = rig.AddClient({latency, 0});
    auto recorder = std::make_shared<Recorder>();
    recorders.push_back(recorder);
    // Runs inside the new client, so the templates, recorder, nickname and credentials are set up
    // for that client and not for the one added before it.
    rig.In(id, [&] {
      RegisterTemplates();
      RealtimeClient::AddCallbackTarget(recorder);
      // Without a given name, client 0 is "player0", and its credentials below are "user0" and
      // "token0".
      RealtimeClient::SetNickName(nickName.empty() ? "player" + std::to_string(id) : nickName);
      AuthenticationValues auth;
      auth.AddAuthParameter("username", "user" + std::to_string(id));
      auth.AddAuthParameter("token", "token" + std::to_string(id));
      RealtimeClient::SetAuth(auth);
    });
    return id;
  }

  // Works because AddClient pushes one recorder per client in id order; at() throws for an id that
  // was not added.
  Recorder& Rec(int id) { return *recorders.at(static_cast<std::size_t>(id)); }

  // Connects and waits for the master server.
  void Connect(int id, std::string appVersion = "1.0") {
    rig.In(id, [&] {
      RealtimeSettings s;
      s.AppVersion = std::move(appVersion);
      // ASSERT returns without a value, so it needs a lambda that returns void, and on failure it
      // leaves only the lambda.
      ASSERT_TRUE(RealtimeClient::Connect(s));
    });
    // Connect merely starts the work; the answer needs simulated time, so the rig is stepped until
    // the client reports ready.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.In(id, [] { return RealtimeClient::IsReady(); }); }));
  }

  // Client `id` creates `room` (or joins it when it exists) and the test waits until it is in.
  void Enter(int id, const std::string& room = "arena", RoomOptions options = {}) {
    // A client that is already connected keeps its connection, so a test can call Connect first
    // with an app version of its own.
    if (!rig.In(id, [] { return RealtimeClient::IsConnected(); })) Connect(id);
    // A true result means that the request went out. Being in the room comes later, which is what
    // the wait below is for.
    rig.In(id, [&] { ASSERT_TRUE(RealtimeClient::JoinOrCreateRoom(room, options)); });
    ASSERT_TRUE(rig.RunUntil([&] { return rig.In(id, [] { return RealtimeClient::InRoom(); }); }));
  }

  // Every client in one room, client 0 its creator and master.
  void FillRoom(int count, const std::string& room = "arena") {
    while (rig.ClientCount() < count) AddClient(0.03 + 0.01 * rig.ClientCount());
    // Enter waits until its client is in before the next one starts, so the join order, and with
    // it the actor numbers in a new room, follows the client ids.
    for (int id = 0; id < count; ++id) Enter(id, room);
    Settle();
  }

  // Long enough for anything sent now to reach everyone and come back.
  void Settle(double seconds = 0.5) { rig.Run(seconds); }

  template<class F>
  decltype(auto) In(int id, F&& f) {
    // Returns whatever the rig returns, references included, which is why the return type is
    // decltype(auto).
    return rig.In(id, std::forward<F>(f));
  }

  // Client `id` makes a network object of `path` at (1, 2, 3); its view id, 0 when none was made.
  int Make(int id, const char* path, ValueArray data = {}, bool roomObject = false) {
    return In(id, [&] {
      const engine::Vector3 at(1, 2, 3);
      const engine::Quaternion rot = engine::Quaternion::identity();
      // Only one arm of the conditional runs, so data is moved from once.
      engine::Ref<engine::GameObject> go =
          roomObject ? RealtimeClient::InstantiateAsRoomObject(path, at, rot, 0, std::move(data))
                     : RealtimeClient::Instantiate(path, at, rot, 0, std::move(data));
      return go ? go->GetComponent<NetworkView>()->ViewID() : 0;
    });
  }

  bool HasView(int id, int viewId) {
    // The cast makes the lambda return a plain bool, so no reference to the view leaves the
    // client's scope.
    return In(id, [&] { return static_cast<bool>(RealtimeClient::GetView(viewId)); });
  }

  // The actor number of the view's owner as client `id` sees it.
  int OwnerOf(int id, int viewId) {
    return In(id, [&] {
      // The view has to exist on this client, since the lookup is used unchecked. A view without
      // an owner gives 0.
      PlayerRef p = RealtimeClient::GetView(viewId)->Owner();
      return p ? p->ActorNumber() : 0;
    });
  }

  engine::Ref<Probe> ProbeOf(int id, int viewId) {
    return In(id, [&] {
      engine::Ref<NetworkView> v = RealtimeClient::GetView(viewId);
      // A client that lacks the view gives an empty reference, so a test that goes on to use the
      // probe has to know that the view is there.
      return v ? v->GetComponent<Probe>() : engine::Ref<Probe>();
    });
  }
};

}  // namespace realtime_test
