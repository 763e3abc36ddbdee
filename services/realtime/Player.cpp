/*
 * Works out a player's master and team status from the room and its custom properties. Team
 * changes are property writes sent through the client core, so in a room GetTeamCode follows the
 * server's echo and not the call.
 */
#include "services/realtime/Player.h"

#include "engine/core/Log.h"
#include "services/realtime/detail/ClientCore.h"

namespace services::realtime {

namespace {

bool ValidTeam(std::uint8_t code) {
  if (code == 1 || code == 2) return true;
  engine::Log::Warning("Realtime: there is no team with code {0}", int(code));
  return false;
}

}  // namespace

// A player marked as left is refused before the numbers are compared, since its old actor number
// may equal the master's in a later room.
bool Player::IsMasterClient() const {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  if (!client || left_) return false;
  RoomRef room = client->CurrentRoom();
  return room && room->MasterClientId() == actor_;
}

bool Player::SetCustomProperties(const Properties& changed, const std::optional<Properties>& expected) {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  if (!client) return false;
  return client->SetProperties(this, changed, expected);
}

std::uint8_t Player::GetTeamCode() const { return Lookup(properties_, kTeamKey).ToByte(0); }

// From team 1, JoinTeam(1) returns true with nothing sent, and JoinTeam(2) warns and returns
// false. SwitchTeam(2) sends the change, but SwitchTeam(1) returns false.
bool Player::JoinTeam(std::uint8_t code) {
  if (!ValidTeam(code)) return false;
  const std::uint8_t current = GetTeamCode();
  if (current == code) return true;
  if (current != 0) {
    engine::Log::Warning("Realtime: player {0} is in team {1} already; SwitchTeam moves it", actor_, int(current));
    return false;
  }
  return SetCustomProperties({{kTeamKey, Value(code)}});
}

bool Player::SwitchTeam(std::uint8_t code) {
  if (!ValidTeam(code) || GetTeamCode() == code) return false;
  return SetCustomProperties({{kTeamKey, Value(code)}});
}

bool Player::LeaveCurrentTeam() {
  if (GetTeamCode() == 0) return false;
  // The null value removes the key, which then reads as code 0, no team.
  return SetCustomProperties({{kTeamKey, Value()}});
}

std::string Player::ToString() const {
  return "#" + std::to_string(actor_) + " '" + nickName_ + "'" + (local_ ? " (local)" : "");
}

}  // namespace services::realtime
