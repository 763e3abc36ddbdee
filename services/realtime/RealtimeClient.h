#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/realtime/Player.h"
#include "services/realtime/RealtimeTypes.h"
#include "services/realtime/Room.h"
#include "services/realtime/Value.h"

namespace engine {
class AsyncOperation;
class Object;
}  // namespace engine

namespace services::realtime {

class InProcessNetwork;
class NetworkView;
class RealtimeCallbacks;

// The realtime service as one client sees it, for the little that lower code asks: whether it is in a room, the
// room's clock, whether an object is this client's. The realtime client of the Context answers unless a test
// installs another answer.
class IRealtimeConnection {
 public:
  virtual ~IRealtimeConnection() = default;

  virtual bool InRoom() const = 0;
  // Synchronised seconds since the room server started, the same on every client of the room. Kept small on
  // purpose: game code narrows it to a 32-bit float, which would lose whole frames after a day or so of a large
  // clock.
  virtual double Time() const = 0;
  // Whether this client controls the network object carried by `obj`.
  virtual bool IsMine(const engine::Object& obj) const = 0;
};

// Offline: no room, a clock at zero, and every object is this client's (there is no other client).
class OfflineRealtimeConnection final : public IRealtimeConnection {
 public:
  bool InRoom() const override { return false; }
  double Time() const override { return 0.0; }
  bool IsMine(const engine::Object&) const override { return true; }
};

// The client API game code calls, for the current Context. Everything the client keeps (its room, players,
// views, callback targets, settings) belongs to that Context. Answers and callbacks arrive later, on the main
// thread through the Context's dispatcher: the server's messages on channel kChannel (paused while a level loads
// or when asked), the client's own notices on the main channel.
class RealtimeClient {
 public:
  static constexpr const char* kChannel = "realtime";
  // The room property in which the master keeps the level every client should have loaded.
  static constexpr const char* kLevelKey = "_lvl";
  static constexpr int kDefaultSendRate = 30;
  static constexpr int kDefaultSerializationRate = 10;

  // ---- the seam lower code calls
  static bool InRoom();
  static double Time();
  static bool IsMine(const engine::Object& obj);
  // Replaces the current Context's answer to the three calls above; null restores the realtime client's.
  static void Install(std::shared_ptr<IRealtimeConnection> connection);
  static IRealtimeConnection& Connection();

  // ---- connection
  static void SetAuth(AuthenticationValues values);
  static const AuthenticationValues& AuthValues();
  static const std::string& NickName();
  static void SetNickName(std::string name);
  // Settings Connect falls back on; AppVersion is written into them.
  static RealtimeSettings& Settings();
  static const std::string& AppVersion();
  static void SetAppVersion(std::string version);
  // Connects with custom authentication. False (and nothing happens) when already connected; a failure to reach
  // the server ends in OnDisconnected.
  static bool Connect(const RealtimeSettings& settings);
  static bool ConnectUsingSettings();
  // Leaves the room (OnLeftRoom) and ends the connection (OnDisconnected).
  static void Disconnect();
  // The in-process network this Context connects to when no server is named (the test rig's); null restores
  // the process's embedded one.
  static void UseNetwork(std::shared_ptr<InProcessNetwork> network);

  static bool IsConnected();
  // Connected, authenticated and between operations: at the master server, in a lobby or in a room.
  static bool IsReady();
  static bool InLobby();
  static ClientState ConnectionState();
  static const char* ConnectionStateName();
  // Milliseconds.
  static int RoundTripTime();
  static std::string Region();
  // The room server's clock in seconds: exact in process, estimated from pings over the network; 0 when not
  // connected. Never goes back.
  static double NetTime();

  // ---- lobby and matchmaking (each false when the client is not in a state to ask)
  static bool JoinLobby(const TypedLobby& lobby = TypedLobby::Default());
  static bool LeaveLobby();
  static bool JoinRandomRoom();
  // An empty name lets the server choose one.
  static bool CreateRoom(const std::string& name, const RoomOptions& options = {},
                         const TypedLobby& lobby = TypedLobby::Default());
  static bool JoinRoom(const std::string& name);
  static bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {},
                               const TypedLobby& lobby = TypedLobby::Default());
  // A player who leaves does not stay in the room inactive: `becomeInactive` is accepted and ignored.
  static bool LeaveRoom(bool becomeInactive = true);
  // SQL lobbies are not offered: logs a warning and returns false.
  static bool GetCustomRoomList(const TypedLobby& lobby, const std::string& sqlFilter);

  // ---- callback targets, called in registration order; adding or removing during a callback is safe (a target
  // added then hears the next callback, one removed hears no more). A target is held until removed.
  static void AddCallbackTarget(std::shared_ptr<RealtimeCallbacks> target);
  // Held weakly: dropped when `life` ends (a component passes its LifeToken).
  static void AddCallbackTarget(RealtimeCallbacks* target, std::weak_ptr<const void> life = {});
  static void RemoveCallbackTarget(const RealtimeCallbacks* target);

  // ---- room and players
  static RoomRef CurrentRoom();
  // Exists outside rooms too: properties set there are carried into the next join.
  static PlayerRef LocalPlayer();
  static PlayerRef MasterClient();
  static bool IsMasterClient();
  // The room's players by actor number; empty outside a room.
  static std::vector<PlayerRef> PlayerList();
  static std::vector<PlayerRef> PlayerListOthers();

  // ---- network objects
  // Makes the template registered under `path` (engine::Templates) on every client of the room; its root must
  // carry a NetworkView. View id, owner and data are set before the copy's Awake. Null outside a room.
  static engine::Ref<engine::GameObject> Instantiate(const std::string& path, const engine::Vector3& position,
                                                     const engine::Quaternion& rotation, std::uint8_t group = 0,
                                                     ValueArray data = {});
  // The master's object of the room, which stays when its creator leaves: its control returns to the master.
  static engine::Ref<engine::GameObject> InstantiateAsRoomObject(const std::string& path,
                                                                 const engine::Vector3& position,
                                                                 const engine::Quaternion& rotation,
                                                                 std::uint8_t group = 0, ValueArray data = {});
  static engine::Ref<NetworkView> GetView(int viewId);

  // ---- sending
  // Sends what is queued now rather than at the next send tick.
  static void FlushOutgoing();
  // Send ticks per second (reliable messages wait for one).
  static int SendRate();
  static void SetSendRate(int perSecond);
  // Observed streams per second.
  static int SerializationRate();
  static void SetSerializationRate(int perSecond);

  // ---- level sync
  static bool SyncScene();
  static void SetSyncScene(bool sync);
  // The master stores the level in the room (when syncing) and loads it; every other client loads it on seeing
  // it, also at join. While a level loads the message queue is paused; it resumes when the load completes.
  static void LoadLevel(int level);
  // How a level loads: the game's scene loader. Default: the engine's background load of that build index.
  using LevelLoader = std::function<std::shared_ptr<engine::AsyncOperation>(int level)>;
  static void SetLevelLoader(LevelLoader loader);
  static bool IsMessageQueueRunning();
  static void PauseMessageQueue();
  static void ResumeMessageQueue();
  // The level this client loaded last in the current room; -1 for none.
  static int LoadedLevel();
};

}  // namespace services::realtime
