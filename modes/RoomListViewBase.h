#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "services/realtime/RealtimeCallbacks.h"

// The lobby's room list: one row per room, each with a join button.
class RoomListViewBase : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(RoomListViewBase, "RoomListViewBase", services::realtime::RealtimeCallbacksBehaviour)

 public:
  RoomListViewBase() = default;
  RoomListViewBase(const RoomListViewBase&) = default;

  // A row's join button was pressed, with the room's name.
  inline static engine::PerContext<engine::Event<std::string>> OnJoinARoom{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};

  void OnRoomCellJoinButtonClick(const std::string& roomName) { OnJoinARoom->Invoke(roomName); }
};
