/*
 * Ties one named property to the current room. Writes remember the value locally and send it to
 * the room; reads go to the room's stored properties, and updates are passed on to the listeners
 * unfiltered.
 */
#include "modes/RoomPropertiesBase.h"

#include "services/realtime/RealtimeClient.h"

using services::realtime::RealtimeClient;

std::shared_ptr<RoomPropertiesBase> RoomPropertiesBase::Create(std::string name) {
  std::shared_ptr<RoomPropertiesBase> channel(new RoomPropertiesBase(std::move(name)));
  // Registration needs the owning shared pointer, which does not exist yet inside the constructor,
  // hence the separate step.
  channel->Init(channel);
  return channel;
}

void RoomPropertiesBase::Init(const std::shared_ptr<RoomPropertiesBase>& self) {
  RealtimeClient::AddCallbackTarget(self);
}

void RoomPropertiesBase::SetRoomProp(RtValue value) {
  m_Value = value;
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) {
    room->SetCustomProperties({{m_PropName, std::move(value)}});
  }
}

void RoomPropertiesBase::SetRoomPropIf(RtValue value, const Properties& expected, Properties also) {
  // Set before the server decides, so a refused write still shows in Value; GetRoomPropValue tells
  // what the room holds.
  m_Value = value;
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) {
    // The channel's own value replaces an entry of the same name in `also`.
    also[m_PropName] = std::move(value);
    room->SetCustomProperties(also, expected);
  }
}

RoomPropertiesBase::RtValue RoomPropertiesBase::GetRoomPropValue() const {
  services::realtime::RoomRef room = RealtimeClient::CurrentRoom();
  if (!room) return {};
  return services::realtime::Lookup(room->CustomProperties(), m_PropName);
}

void RoomPropertiesBase::OnRoomPropertiesUpdate(const Properties& changed) { OnRoomPropertiesChange.Invoke(changed); }
