#pragma once

#include "services/realtime/Player.h"
#include "services/realtime/RealtimeCallbacks.h"

// A room's policy. The room manager forwards the join and the arrivals and departures to the handler it chose;
// every enabled handler also hears the service's own callbacks directly.
class RoomHandlerBase : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(RoomHandlerBase, "RoomHandlerBase", services::realtime::RealtimeCallbacksBehaviour)

 public:
  RoomHandlerBase() = default;
  RoomHandlerBase(const RoomHandlerBase&) = default;

  virtual void HandleOnRoomJoin() {}
  virtual void HandlePlayerJoinTheRoom(const services::realtime::PlayerRef& /*player*/) {}
  virtual void HandlePlayerLeftTheRoom(const services::realtime::PlayerRef& /*player*/) {}
};

// Loads the first gameplay level as soon as the room is joined.
class OpenRoomHendler : public RoomHandlerBase {
  ENGINE_TYPE(OpenRoomHendler, "OpenRoomHendler", RoomHandlerBase)

 public:
  OpenRoomHendler() = default;
  OpenRoomHendler(const OpenRoomHendler&) = default;

  void HandleOnRoomJoin() override;
};
