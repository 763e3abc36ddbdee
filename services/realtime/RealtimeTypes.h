#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "services/realtime/Value.h"

namespace services::realtime {

// Where the client stands with the service. Names() gives the text the matchmaking screen shows.
enum class ClientState : std::uint8_t {
  Disconnected,
  Authenticating,
  ConnectedToMaster,
  JoiningLobby,
  JoinedLobby,
  Joining,
  Joined,
  Leaving,
  Disconnecting,
};
const char* ToString(ClientState state);

enum class DisconnectCause : std::uint8_t {
  None,
  DisconnectByClientLogic,
  InvalidAuthentication,
  // The server could not be reached, or stopped answering.
  ServerTimeout,
  DisconnectByServer,
  // Connect was called with settings the client cannot use.
  InvalidSettings,
};
const char* ToString(DisconnectCause cause);

// Failure codes of the join and create operations.
namespace ErrorCode {
inline constexpr short Ok = 0;
inline constexpr short NoMatchFound = 1001;
inline constexpr short GameFull = 1002;
inline constexpr short GameClosed = 1003;
inline constexpr short GameDoesNotExist = 1004;
inline constexpr short GameIdAlreadyExists = 1005;
inline constexpr short InvalidOperation = 1006;
inline constexpr short InvalidAuthentication = 1007;
}  // namespace ErrorCode

enum class CustomAuthenticationType : std::uint8_t { Custom = 0, None = 255 };

// Sent on connect; the server checks them with the backend. Parameters hold "username" (the backend player id)
// and "token" (the realtime token): never log them.
struct AuthenticationValues {
  CustomAuthenticationType AuthType = CustomAuthenticationType::Custom;
  std::map<std::string, std::string, std::less<>> Parameters;

  AuthenticationValues() = default;
  explicit AuthenticationValues(CustomAuthenticationType type) : AuthType(type) {}
  void AddAuthParameter(std::string key, std::string value) { Parameters[std::move(key)] = std::move(value); }
};

// What Connect uses. An empty Server keeps the connection in this process.
struct RealtimeSettings {
  std::string AppId = "arena-realtime";
  std::string AppVersion;
  std::string Server;
  int Port = 0;
  std::string FixedRegion;
};

enum class LobbyType : std::uint8_t { Default = 0, SqlLobby = 2 };

struct TypedLobby {
  std::string Name;
  LobbyType Type = LobbyType::Default;

  TypedLobby() = default;
  TypedLobby(std::string name, LobbyType type) : Name(std::move(name)), Type(type) {}
  bool IsDefault() const { return Name.empty() && Type == LobbyType::Default; }
  static TypedLobby Default() { return {}; }
};

struct RoomOptions {
  bool IsOpen = true;
  bool IsVisible = true;
  // 0 or more than the service allows: the service's maximum.
  int MaxPlayers = 0;
  bool PublishUserId = false;
  Properties CustomRoomProperties;
};

// A room as the lobby lists it.
struct RoomInfo {
  std::string Name;
  int PlayerCount = 0;
  int MaxPlayers = 0;
  bool IsOpen = true;
  bool IsVisible = true;
  // The room left the list (closed for good, hidden, or empty); the other fields are stale.
  bool RemovedFromList = false;
};

// Who a remote call goes to. Both go through the server, so every receiver sees one order.
enum class RpcTarget : std::uint8_t { Others = 0, AllRelayed = 1 };

// Whether a network object may change hands.
enum class OwnershipOption : std::uint8_t { Fixed = 0, Takeover = 1 };

}  // namespace services::realtime
