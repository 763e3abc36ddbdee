#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "modes/RoomHandlerBase.h"
#include "services/realtime/RealtimeCallbacks.h"

enum class RoomsHandling : std::int32_t { openRoom = 0, RandomRoom = 1, PVP = 2, TeamRoom = 3, TeamRoomAI = 4 };

// Decides how a joined room is run: picks one of the room handlers on its object by the scene's setting and hands
// it the join, the arrivals and the departures.
class RoomManager : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(RoomManager, "RoomManager", services::realtime::RealtimeCallbacksBehaviour)

 public:
  RoomManager() = default;
  RoomManager(const RoomManager&) = default;

  RoomsHandling currentRoomHandling = RoomsHandling::TeamRoom;
  engine::NonSerialized<engine::Ref<RoomHandlerBase>> m_CurruntRoomHandler;
  engine::NonSerialized<std::vector<engine::Ref<RoomHandlerBase>>> AllRoomHandler;

  void Start() override;
  void InitializeRoomManager();
  void ChooseHandler();
  // The last handler whose exact type is `type`; none leaves the current one.
  void SetRoomHandler(const std::type_info& type);

  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const services::realtime::PlayerRef& player) override;
  void OnPlayerLeftRoom(const services::realtime::PlayerRef& player) override;

  // Routes the realtime client's level loads to the game's scene loader.
  static void InstallLevelLoader();
};
