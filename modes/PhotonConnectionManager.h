#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "services/realtime/RealtimeCallbacks.h"

// Takes the player from "start" into a realtime room: connects with the backend's realtime login, joins the default
// lobby, then any room with a free seat, and creates a room of eight when there is none. Hears the service only
// while enabled.
class PhotonConnectionManager : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(PhotonConnectionManager, "PhotonConnectionManager", services::realtime::RealtimeCallbacksBehaviour)

 public:
  static constexpr int kMaxPlayers = 8;

  PhotonConnectionManager() = default;
  PhotonConnectionManager(const PhotonConnectionManager&) = default;

  // Raised for every disconnection, whatever its cause.
  inline static engine::PerContext<engine::Event<>> OnDisconnectionFromPhoton{
      engine::Event<>(engine::startsWithEmptyHandler)};

  void OnEnable() override;
  void OnDisable() override;

  void ConnectToPhoton();
  void JoinRandomRoom();
  void CreateRoom();
  void CreatOrJoinRoom();
  static std::string GenerateNewGuidRoomName();
  void HandleRoomJoinRequist(std::string roomName);
  void DisconnectFromPhoton();
  std::string GetConnectionLog() const;
  static bool CheckConnectedAndInTheLobby();

  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinRandomFailed(short returnCode, const std::string& message) override;
  void OnDisconnected(services::realtime::DisconnectCause cause) override;
};
