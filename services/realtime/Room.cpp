/*
 * Forwards a room's write requests to the client core and looks up its players. A write is passed
 * on only while the core still exists and has this very object as its current room, so a Room kept
 * after leaving answers false and asks for nothing.
 */
#include "services/realtime/Room.h"

#include "services/realtime/detail/ClientCore.h"

namespace services::realtime {

bool Room::SetIsOpen(bool open) {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  return client && client->CurrentRoom().get() == this && client->SetRoomState(detail::SetRoomState::kOpen, open);
}

bool Room::SetIsVisible(bool visible) {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  return client && client->CurrentRoom().get() == this &&
         client->SetRoomState(detail::SetRoomState::kVisible, visible);
}

bool Room::SetCustomProperties(const Properties& changed, const std::optional<Properties>& expected) {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  return client && client->CurrentRoom().get() == this && client->SetRoomProperties(changed, expected);
}

PlayerRef Room::GetPlayer(int actorNumber) const {
  auto it = players_.find(actorNumber);
  return it != players_.end() ? it->second : nullptr;
}

}  // namespace services::realtime
