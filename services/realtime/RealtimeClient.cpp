/*
 * Forwards the static client interface to the client core that is current at the time of the call.
 * InRoom, Time and IsMine take another path: they ask the connection installed for the Context,
 * and the live one of the core when none is installed. The rest bypass an installed connection, so
 * installing one changes what those three answer but not the state, rooms, players or views
 * reported here. Requests return the core's result at once, and their outcome arrives later
 * through the registered callback targets.
 */
#include "services/realtime/RealtimeClient.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/detail/ClientCore.h"

namespace services::realtime {

namespace {

// One slot per Context, so a connection installed in one is not seen by another. Null selects the
// live connection.
engine::PerContext<std::shared_ptr<IRealtimeConnection>> installed;

// Looked up again on every call and not kept, because the current core may differ from one call to
// the next.
detail::ClientCore& Core() { return detail::ClientCore::Current(); }

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// state. A value outside the enumerators falls through to "Unknown".
const char* ToString(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Authenticating: return "Authenticating";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  return "Unknown";
}

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
    case DisconnectCause::InvalidAuthentication: return "InvalidAuthentication";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::InvalidSettings: return "InvalidSettings";
  }
  return "Unknown";
}

// The reference does not extend the connection's life. Do not keep it across an Install, which may
// release the object behind it.
IRealtimeConnection& RealtimeClient::Connection() {
  if (const std::shared_ptr<IRealtimeConnection>& c = *installed) return *c;
  return Core().LiveConnection();
}

// Takes a share in the connection and drops the one held before. Passing null brings back the live
// connection.
void RealtimeClient::Install(std::shared_ptr<IRealtimeConnection> connection) { *installed = std::move(connection); }

bool RealtimeClient::InRoom() { return Connection().InRoom(); }
double RealtimeClient::Time() { return Connection().Time(); }
bool RealtimeClient::IsMine(const engine::Object& obj) { return Connection().IsMine(obj); }

void RealtimeClient::SetAuth(AuthenticationValues values) { Core().auth = std::move(values); }
const AuthenticationValues& RealtimeClient::AuthValues() { return Core().auth; }
const std::string& RealtimeClient::NickName() { return Core().nickName; }
void RealtimeClient::SetNickName(std::string name) { Core().nickName = std::move(name); }
// Hands out the core's own settings, not a copy, so edits made through the reference are what
// ConnectUsingSettings, AppVersion and Region read afterwards.
RealtimeSettings& RealtimeClient::Settings() { return Core().settings; }
const std::string& RealtimeClient::AppVersion() { return Core().settings.AppVersion; }
void RealtimeClient::SetAppVersion(std::string version) { Core().settings.AppVersion = std::move(version); }
bool RealtimeClient::Connect(const RealtimeSettings& settings) { return Core().Connect(settings); }
bool RealtimeClient::ConnectUsingSettings() {
  // The copy keeps Connect from being handed a reference into the core's own settings, which would
  // change under it if the core wrote to them.
  const RealtimeSettings settings = Core().settings;
  return Core().Connect(settings);
}
void RealtimeClient::Disconnect() { Core().Disconnect(); }
void RealtimeClient::UseNetwork(std::shared_ptr<InProcessNetwork> network) { Core().UseNetwork(std::move(network)); }

// True in every state but Disconnected, including those on the way in or out. While Joining, for
// example, IsConnected is true and IsReady is false, so IsReady is the one to test before a
// request.
bool RealtimeClient::IsConnected() { return Core().State() != ClientState::Disconnected; }
bool RealtimeClient::IsReady() {
  const ClientState s = Core().State();
  return s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby || s == ClientState::Joined;
}
bool RealtimeClient::InLobby() { return Core().InLobby(); }
ClientState RealtimeClient::ConnectionState() { return Core().State(); }
const char* RealtimeClient::ConnectionStateName() { return ToString(Core().State()); }
int RealtimeClient::RoundTripTime() { return Core().RoundTripTime(); }
// Reports the FixedRegion setting as it stands now; nothing is measured or asked of the server.
std::string RealtimeClient::Region() {
  const std::string& fixed = Core().settings.FixedRegion;
  return fixed.empty() ? std::string("local") : fixed;
}
// Reads the core's clock even when a connection is installed, whereas Time follows the installed
// one.
double RealtimeClient::NetTime() { return Core().NetTime(); }

bool RealtimeClient::JoinLobby(const TypedLobby& lobby) { return Core().JoinLobby(lobby); }
bool RealtimeClient::LeaveLobby() { return Core().LeaveLobby(); }
// The room requests share RoomOp and differ in the operation and in the arguments they fill.
// Joining at random passes a default name, options and lobby, and joining by name fills in just
// the name.
bool RealtimeClient::JoinRandomRoom() { return Core().RoomOp(detail::Op::JoinRandomRoom, {}, {}, {}); }
bool RealtimeClient::CreateRoom(const std::string& name, const RoomOptions& options, const TypedLobby& lobby) {
  return Core().RoomOp(detail::Op::CreateRoom, name, options, lobby);
}
bool RealtimeClient::JoinRoom(const std::string& name) { return Core().RoomOp(detail::Op::JoinRoom, name, {}, {}); }
bool RealtimeClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const TypedLobby& lobby) {
  return Core().RoomOp(detail::Op::JoinOrCreateRoom, name, options, lobby);
}
// The argument is ignored, so both values leave the room in the same way.
bool RealtimeClient::LeaveRoom(bool) { return Core().LeaveRoom(); }
bool RealtimeClient::GetCustomRoomList(const TypedLobby&, const std::string&) {
  engine::Log::Warning("Realtime: SQL lobby room lists are not offered");
  return false;
}

// The shared pointer goes in the owning slot, with the raw pointer and life token left empty, the
// reverse of the overload below.
void RealtimeClient::AddCallbackTarget(std::shared_ptr<RealtimeCallbacks> target) {
  Core().AddTarget(std::move(target), nullptr, {}, false);
}
void RealtimeClient::AddCallbackTarget(RealtimeCallbacks* target, std::weak_ptr<const void> life) {
  // A weak_ptr that was never bound shares no owner with the empty one.
  const std::weak_ptr<const void> none;
  // Tells a token that was never bound from one whose object is gone, which expired() cannot do,
  // being true for both. A default-constructed life is equivalent to none, so weak is false; an
  // expired token still has its old owner, so weak is true.
  const bool weak = life.owner_before(none) || none.owner_before(life);
  Core().AddTarget(nullptr, target, std::move(life), weak);
}
void RealtimeClient::RemoveCallbackTarget(const RealtimeCallbacks* target) { Core().RemoveTarget(target); }

RoomRef RealtimeClient::CurrentRoom() { return Core().CurrentRoom(); }
PlayerRef RealtimeClient::LocalPlayer() { return Core().Local(); }
PlayerRef RealtimeClient::MasterClient() { return Core().Master(); }
bool RealtimeClient::IsMasterClient() { return Core().IsMaster(); }

// Builds a new vector on each call, empty outside a room. Callers may change or keep it without
// touching the room, but it does not follow later joins and leaves.
std::vector<PlayerRef> RealtimeClient::PlayerList() {
  std::vector<PlayerRef> out;
  if (RoomRef room = Core().CurrentRoom()) {
    for (const auto& [actor, p] : room->Players()) out.push_back(p);
  }
  return out;
}

std::vector<PlayerRef> RealtimeClient::PlayerListOthers() {
  std::vector<PlayerRef> out = PlayerList();
  // Erases from the copy PlayerList returned, so the room keeps its local player.
  std::erase_if(out, [](const PlayerRef& p) { return p->IsLocal(); });
  return out;
}

engine::Ref<engine::GameObject> RealtimeClient::Instantiate(const std::string& path, const engine::Vector3& position,
                                                            const engine::Quaternion& rotation, std::uint8_t group,
                                                            ValueArray data) {
  // The last argument marks a room object. It is false here and true in InstantiateAsRoomObject,
  // the sole difference between the two.
  return Core().Instantiate(path, position, rotation, group, std::move(data), false);
}

engine::Ref<engine::GameObject> RealtimeClient::InstantiateAsRoomObject(const std::string& path,
                                                                        const engine::Vector3& position,
                                                                        const engine::Quaternion& rotation,
                                                                        std::uint8_t group, ValueArray data) {
  return Core().Instantiate(path, position, rotation, group, std::move(data), true);
}

engine::Ref<NetworkView> RealtimeClient::GetView(int viewId) { return Core().View(viewId); }

void RealtimeClient::FlushOutgoing() { Core().FlushOutgoing(); }
int RealtimeClient::SendRate() { return Core().sendRate; }
// Clamped from below, so 0 or -5 is stored as 1; there is no upper limit. SetSerializationRate
// does the same.
void RealtimeClient::SetSendRate(int perSecond) { Core().sendRate = std::max(1, perSecond); }
int RealtimeClient::SerializationRate() { return Core().serializationRate; }
void RealtimeClient::SetSerializationRate(int perSecond) { Core().serializationRate = std::max(1, perSecond); }

bool RealtimeClient::SyncScene() { return Core().syncScene; }
void RealtimeClient::SetSyncScene(bool sync) { Core().syncScene = sync; }
void RealtimeClient::LoadLevel(int level) { Core().LoadLevel(level); }
void RealtimeClient::SetLevelLoader(LevelLoader loader) { Core().levelLoader = std::move(loader); }
bool RealtimeClient::IsMessageQueueRunning() { return Core().MessageQueueRunning(); }
void RealtimeClient::PauseMessageQueue() { Core().SetUserPaused(true); }
void RealtimeClient::ResumeMessageQueue() { Core().SetUserPaused(false); }
int RealtimeClient::LoadedLevel() { return Core().LoadedLevel(); }

}  // namespace services::realtime
