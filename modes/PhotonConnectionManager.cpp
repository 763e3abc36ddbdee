/*
 * Walks into a room through a chain of service callbacks, each of which asks for the next step.
 * ConnectToPhoton enters the chain at the point that fits the current state, and a failed random
 * join ends it by creating a room. A request from the room list takes a separate path and joins
 * the named room directly.
 */
#include "modes/PhotonConnectionManager.h"

#include "backend/CommonDataManager.h"
#include "engine/math/Random.h"
#include "modes/RoomListViewBase.h"
#include "services/realtime/RealtimeClient.h"

using services::realtime::RealtimeClient;

namespace {

// Both ways of creating a room use these options, so their rooms do not differ in seats or
// visibility.
services::realtime::RoomOptions EightSeats() {
  services::realtime::RoomOptions options;
  options.IsOpen = true;
  options.IsVisible = true;
  options.MaxPlayers = PhotonConnectionManager::kMaxPlayers;
  // Bots are handed to players by their user ids.
  options.PublishUserId = true;
  return options;
}

}  // namespace

void PhotonConnectionManager::OnEnable() {
  RealtimeCallbacksBehaviour::OnEnable();
  // OnDisable must take off the same object and method, or a disabled component would still answer
  // join requests.
  RoomListViewBase::OnJoinARoom->Subscribe(this, &PhotonConnectionManager::HandleRoomJoinRequist);
}

void PhotonConnectionManager::OnDisable() {
  RealtimeCallbacksBehaviour::OnDisable();
  RoomListViewBase::OnJoinARoom->Unsubscribe(this, &PhotonConnectionManager::HandleRoomJoinRequist);
}

void PhotonConnectionManager::ConnectToPhoton() {
  // Tested before the plain connection check, which is also true in a lobby and would ask to join
  // the lobby again.
  if (RealtimeClient::IsConnected() && RealtimeClient::InLobby()) {
    OnJoinedLobby();
    return;
  }
  // Connected but outside a lobby: the callback is called by hand to resume the chain without a
  // second login.
  if (RealtimeClient::IsConnected()) {
    OnConnectedToMaster();
    return;
  }
  std::string userId;
  std::string token;
  std::string nickName;
  std::string appVersion;
  // The token is the backend's for the title's realtime app: the login must name the same app.
  if (const std::string appId = CommonDataManager::GetPhotonAppID(); !appId.empty()) {
    RealtimeClient::Settings().AppId = appId;
  }
  if (CommonDataManager::IsInitialized()) {
    const engine::Ref<CommonDataManager> data = CommonDataManager::Instance();
    userId = data->GetPlayerPlayFadID();
    token = data->GetPhotonAuthToken();
    nickName = data->GetPlayerName();
    appVersion = data->GetPhotonAppVersion();
  }
  services::realtime::AuthenticationValues auth(services::realtime::CustomAuthenticationType::Custom);
  auth.AddAuthParameter("username", std::move(userId));
  auth.AddAuthParameter("token", std::move(token));
  // The name, the login values and the version must be in place before ConnectUsingSettings, which
  // starts the connection.
  RealtimeClient::SetNickName(std::move(nickName));
  RealtimeClient::SetAuth(std::move(auth));
  // Copied rather than moved, because the next line needs the version too.
  RealtimeClient::SetAppVersion(appVersion);
  RealtimeClient::Settings().AppVersion = appVersion;
  RealtimeClient::ConnectUsingSettings();
}

void PhotonConnectionManager::JoinRandomRoom() { RealtimeClient::JoinRandomRoom(); }

// A fresh GUID as the name makes a clash with an existing room practically impossible.
void PhotonConnectionManager::CreateRoom() { RealtimeClient::CreateRoom(engine::NewGuidText(), EightSeats()); }

void PhotonConnectionManager::CreatOrJoinRoom() {
  RealtimeClient::JoinOrCreateRoom(engine::NewGuidText(), EightSeats(),
                                   services::realtime::TypedLobby("defult", services::realtime::LobbyType::Default));
}

std::string PhotonConnectionManager::GenerateNewGuidRoomName() { return engine::NewGuidText(); }

void PhotonConnectionManager::HandleRoomJoinRequist(std::string roomName) {
  // A request made outside the lobby is dropped without a message to the caller.
  if (CheckConnectedAndInTheLobby()) RealtimeClient::JoinRoom(roomName);
}

bool PhotonConnectionManager::CheckConnectedAndInTheLobby() {
  return RealtimeClient::IsConnected() && RealtimeClient::InLobby();
}

void PhotonConnectionManager::DisconnectFromPhoton() { RealtimeClient::Disconnect(); }

std::string PhotonConnectionManager::GetConnectionLog() const { return RealtimeClient::ConnectionStateName(); }

void PhotonConnectionManager::OnConnectedToMaster() { RealtimeClient::JoinLobby(); }

void PhotonConnectionManager::OnJoinedLobby() { JoinRandomRoom(); }

// The return code is not looked at, so every failed random join leads to a new room, whatever the
// reason.
void PhotonConnectionManager::OnJoinRandomFailed(short, const std::string&) { CreateRoom(); }

void PhotonConnectionManager::OnDisconnected(services::realtime::DisconnectCause) {
  OnDisconnectionFromPhoton->Invoke();
}
