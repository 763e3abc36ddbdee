#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/realtime/Value.h"

namespace services::realtime {

namespace detail {
class ClientCore;
}

// A player of the current room as this client sees it: one object per actor for the life of the room, kept by
// whoever holds it after the player left. The local player is one object across rooms.
class Player {
 public:
  // The player property in which the team code (a byte) is kept.
  static constexpr const char* kTeamKey = "_pt";

  // 1.. in a room, unique and never reused there; -1 for the local player outside a room.
  int ActorNumber() const { return actor_; }
  const std::string& NickName() const { return nickName_; }
  // Empty for others unless the room publishes user ids.
  const std::string& UserId() const { return userId_; }
  bool IsLocal() const { return local_; }
  bool IsMasterClient() const;
  // Whether the player has left the room this object belongs to.
  bool HasLeft() const { return left_; }
  const Properties& CustomProperties() const { return properties_; }

  // Sends the changed keys (null removes a key); the change shows here and in the update callbacks when the
  // server's echo arrives, in the same order on every client. With `expected` the server writes only when every
  // expected key holds its value. Outside a room the local player keeps the change and carries it into the next
  // join. False when nothing could be sent.
  bool SetCustomProperties(const Properties& changed, const std::optional<Properties>& expected = std::nullopt);

  // Teams by code (1 or 2), kept in kTeamKey. Join refuses a player who is in another team already; Switch moves.
  // Both go through SetCustomProperties.
  std::uint8_t GetTeamCode() const;
  bool JoinTeam(std::uint8_t code);
  bool SwitchTeam(std::uint8_t code);
  bool LeaveCurrentTeam();

  std::string ToString() const;

 private:
  friend class detail::ClientCore;
  std::weak_ptr<detail::ClientCore> client_;
  int actor_ = -1;
  std::string nickName_;
  std::string userId_;
  bool local_ = false;
  bool left_ = false;
  Properties properties_;
};

using PlayerRef = std::shared_ptr<Player>;

// A team of the room: its code and display name.
struct Team {
  std::uint8_t Code = 0;
  std::string Name;
};

}  // namespace services::realtime
