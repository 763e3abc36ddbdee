#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "services/realtime/Player.h"
#include "services/realtime/RealtimeTypes.h"
#include "services/realtime/Value.h"

namespace services::realtime {

class NetworkView;

// What the realtime client tells its registered targets, on the main thread, in registration order. Every
// callback does nothing unless overridden.
class RealtimeCallbacks {
 public:
  virtual ~RealtimeCallbacks() = default;

  // Connection.
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnCustomAuthenticationFailed(const std::string& /*debugMessage*/) {}

  // Lobby.
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}

  // Matchmaking. OnCreatedRoom comes before OnJoinedRoom; at OnJoinedRoom the room's properties and its players
  // with theirs are readable.
  virtual void OnCreatedRoom() {}
  virtual void OnRoomCreationFailed(short /*returnCode*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(short /*returnCode*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(short /*returnCode*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}

  // In the room, in the server's order.
  virtual void OnPlayerEnteredRoom(const PlayerRef& /*newPlayer*/) {}
  virtual void OnPlayerLeftRoom(const PlayerRef& /*otherPlayer*/) {}
  virtual void OnMasterClientSwitched(const PlayerRef& /*newMasterClient*/) {}
  virtual void OnRoomPropertiesUpdate(const Properties& /*propertiesThatChanged*/) {}
  virtual void OnPlayerPropertiesUpdate(const PlayerRef& /*targetPlayer*/, const Properties& /*changedProps*/) {}

  // Ownership of network objects.
  virtual void OnOwnershipRequest(const engine::Ref<NetworkView>& /*targetView*/,
                                  const PlayerRef& /*requestingPlayer*/) {}
  virtual void OnOwnershipTransfered(const engine::Ref<NetworkView>& /*targetView*/,
                                     const PlayerRef& /*previousOwner*/) {}
  virtual void OnOwnershipTransferFailed(const engine::Ref<NetworkView>& /*targetView*/,
                                         const PlayerRef& /*senderOfFailedRequest*/) {}
};

// A component that hears the realtime callbacks while it is enabled. A subclass that overrides OnEnable or
// OnDisable calls this class's.
class RealtimeCallbacksBehaviour : public engine::Behaviour, public RealtimeCallbacks {
  ENGINE_TYPE(RealtimeCallbacksBehaviour, "Realtime.RealtimeCallbacksBehaviour", engine::Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace services::realtime
