/*
 * Declares the per-context hub behind the realtime API, with public calls above and the private
 * machinery they share below. Incoming bytes have one entry, OnMessage, and the handlers after it
 * each take one decoded message struct. Outgoing messages go through Queue, which encodes them to
 * bytes first. Most of the shared state hangs on state_: the room is handed out only while it is
 * Joined. Two separate flags, one for the user and one for level loading, decide whether the
 * message queue runs.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/Player.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/RealtimeTypes.h"
#include "services/realtime/Room.h"
#include "services/realtime/Transport.h"
#include "services/realtime/detail/Protocol.h"

namespace engine {
class Context;
}

namespace services::realtime {
class InProcessNetwork;
}

namespace services::realtime::detail {

// Everything one Context's realtime client keeps: connection, callback targets, room, players, views, send
// queue, clock estimate and level sync. One per Context (a PerContext value), used on its main thread only.
class ClientCore : public std::enable_shared_from_this<ClientCore> {
 public:
  static ClientCore& Current();

  // shared_from_this works only once a shared_ptr owns the object, so nothing run from this
  // constructor can use it. Attach is the separate step for work that needs the finished object.
  explicit ClientCore(engine::Context& ctx);
  ~ClientCore();
  // Binds the local player to this client; once, right after construction.
  void Attach();
  // Deleting the copy operations also suppresses the implicit moves, so a ClientCore keeps one
  // address for life and references to it stay valid until it is destroyed.
  ClientCore(const ClientCore&) = delete;
  ClientCore& operator=(const ClientCore&) = delete;

  // ---- connection
  AuthenticationValues auth;
  std::string nickName;
  RealtimeSettings settings;

  // Takes a share of the network and swaps the pointer only; an existing transport_ is not
  // touched. Passing null clears it.
  void UseNetwork(std::shared_ptr<InProcessNetwork> network) { network_ = std::move(network); }
  bool Connect(const RealtimeSettings& s);
  void Disconnect();
  realtime::ClientState State() const { return state_; }
  // Every state other than Joined gives false, so CurrentRoom returns null then even if room_
  // still holds an object.
  bool InRoom() const { return state_ == realtime::ClientState::Joined; }
  bool InLobby() const { return inLobby_; }
  int RoundTripTime() const;
  double NetTime() const;
  // live_ must be set before this is called. The reference is valid only as long as live_ keeps
  // the same object.
  IRealtimeConnection& LiveConnection() { return *live_; }

  // ---- matchmaking
  bool JoinLobby(const TypedLobby& lobby);
  bool LeaveLobby();
  bool RoomOp(Op op, const std::string& name, const RoomOptions& options, const TypedLobby& lobby);
  bool LeaveRoom();

  // ---- callback targets
  void AddTarget(std::shared_ptr<RealtimeCallbacks> keep, RealtimeCallbacks* raw, std::weak_ptr<const void> life,
                 bool weak);
  void RemoveTarget(const RealtimeCallbacks* target);

  // ---- room and players
  RoomRef CurrentRoom() const { return InRoom() ? room_ : nullptr; }
  // Unlike CurrentRoom, this does not look at the connection state, so the local player can be
  // read outside a room.
  PlayerRef Local() const { return local_; }
  PlayerRef Master() const;
  bool IsMaster() const;
  // An absent expected table and a present but empty one are different values, so pass nullopt
  // when there is nothing to compare.
  bool SetProperties(Player* player, const Properties& changed, const std::optional<Properties>& expected);
  bool SetRoomProperties(const Properties& changed, const std::optional<Properties>& expected);
  bool SetRoomState(std::uint8_t which, bool value);

  // ---- network objects
  engine::Ref<engine::GameObject> Instantiate(const std::string& path, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, std::uint8_t group, ValueArray data,
                                              bool roomObject);
  engine::Ref<NetworkView> View(int viewId) const;
  void ForgetView(int viewId, const NetworkView* view);
  void SendRpc(const NetworkView& view, std::string_view name, RpcTarget target, ValueArray args);
  void RequestTransfer(const NetworkView& view, int actor);
  PlayerRef PlayerOf(int actor) const;
  int ControllerOf(const NetworkView& view) const;

  // ---- sending
  void FlushOutgoing();
  int sendRate = RealtimeClient::kDefaultSendRate;
  int serializationRate = RealtimeClient::kDefaultSerializationRate;

  // ---- level sync
  bool syncScene = false;
  RealtimeClient::LevelLoader levelLoader;
  void LoadLevel(int level);
  // Both reasons to pause are kept apart so that one ending cannot cancel the other. If the user
  // pauses during a load, loading_ turning false still leaves this false until userPaused_ is
  // cleared too.
  bool MessageQueueRunning() const { return !userPaused_ && !loading_; }
  void SetUserPaused(bool paused);
  int LoadedLevel() const { return loadedLevel_; }

 private:
  struct Target {
    std::shared_ptr<RealtimeCallbacks> keep;
    RealtimeCallbacks* raw = nullptr;
    // Watches an object of whatever type without keeping it alive. An empty weak_ptr also reports
    // itself expired, so expiry alone cannot tell a dead owner from one never given; the weak flag
    // is stored beside it.
    std::weak_ptr<const void> life;
    bool weak = false;
    // Entries are held by shared_ptr, so a mark set here is seen through every copy of that
    // pointer, including one taken before the change.
    bool removed = false;
    // The owning pointer wins when both are set, and the result is null when neither is. It
    // ignores life, weak and removed, so callers must check those themselves.
    RealtimeCallbacks* get() const { return keep ? keep.get() : raw; }
  };

  // Only declared here, so the definition must be visible in whichever source file instantiates
  // it.
  template<class F>
  void Raise(F&& f);
  // Runs `f` on the main channel of the dispatcher, on a later frame, unless the client is gone.
  void Later(std::function<void(ClientCore&)> f);

  IClientTransport::Events MakeEvents();
  void OnTransportConnected();
  void OnTransportClosed(DisconnectCause cause);
  void OnMessage(const Bytes& bytes);
  void EndConnection(DisconnectCause cause, bool notifyLater);

  void OnAuthResult(const AuthResult& m);
  void OnPong(const Pong& m);
  void OnRoomList(const RoomList& m);
  void OnJoinResult(const JoinResult& m);
  void OnPlayerJoined(const PlayerJoined& m);
  void OnPlayerLeft(const PlayerLeft& m);
  void OnPropertiesChanged(const PropertiesChanged& m);
  void OnInstantiated(const Instantiated& m);
  void OnRemoteCall(const RemoteCallEvent& m);
  void OnOwnershipChanged(const OwnershipChanged& m);
  void OnOwnershipFailed(const OwnershipFailed& m);
  void OnStreams(const StreamsEvent& m);
  void OnLeftRoom();

  PlayerRef MakePlayer(const PlayerInfo& info);
  void LeaveRoomLocally();
  engine::Ref<engine::GameObject> MakeObject(const Instantiated& m, const PlayerRef& sender);
  void Dispatch(NetworkView& view, const std::string& name, const ValueArray& args, const MessageInfo& info);

  void Queue(Bytes bytes);
  // An argument that is exactly Bytes picks the plain overload above, because a non-template wins
  // a tie. Already encoded data is therefore not encoded again.
  template<class T>
  void Queue(const T& message) {
    Queue(Encode(message));
  }
  void SendNow(Channel channel, SharedBytes bytes);
  void Serialize();
  void OnFrameEnd();
  void CheckLevel(const Properties& table);
  void StartLevelLoad(int level);
  void UpdatePause();

  // Held by reference, so the context must outlive this object.
  engine::Context& ctx_;
  std::unique_ptr<IRealtimeConnection> live_;
  int hook_ = 0;
  std::shared_ptr<InProcessNetwork> network_;
  realtime::ClientState state_ = realtime::ClientState::Disconnected;
  realtime::ClientState beforeJoin_ = realtime::ClientState::ConnectedToMaster;
  // Members are destroyed in reverse order, so this transport goes before network_ gives up its
  // share of the network. Keep it declared after network_.
  std::unique_ptr<IClientTransport> transport_;
  bool transportConnected_ = false;
  std::uint64_t epoch_ = 0;

  std::vector<std::shared_ptr<Target>> targets_;

  PlayerRef local_;
  RoomRef room_;
  bool inLobby_ = false;
  // Holds at most one view per id and iterates in ascending id order. Erasing one entry leaves
  // iterators to the others valid.
  std::map<int, engine::Ref<NetworkView>> views_;

  std::vector<SharedBytes> outgoing_;
  double nextSend_ = 0;
  double nextSerialize_ = 0;
  double nextPing_ = 0;

  // Offsets (server minus local clock) of recent pings with their round trips; the quickest is trusted most.
  std::deque<std::pair<double, double>> samples_;
  double offset_ = 0;
  // Zero is a valid offset, meaning both clocks agree, so offset_ alone cannot show that no
  // estimate exists yet.
  bool haveOffset_ = false;
  // Mutable so that the const NetTime can update it; a call that looks read-only may still change
  // state.
  mutable double lastNetTime_ = 0;

  bool loading_ = false;
  bool userPaused_ = false;
  // Stays -1 until a level is recorded, so level 0 remains usable as a real value.
  int loadedLevel_ = -1;
  std::uint64_t loadSerial_ = 0;
  std::shared_ptr<engine::AsyncOperation> loadOp_;
};

}  // namespace services::realtime::detail
