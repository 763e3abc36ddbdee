#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/realtime/Player.h"
#include "services/realtime/Value.h"

namespace services::realtime {

// The room this client is in, as it sees it.
class Room {
 public:
  const std::string& Name() const { return name_; }
  int PlayerCount() const { return static_cast<int>(players_.size()); }
  int MaxPlayers() const { return maxPlayers_; }
  bool IsOpen() const { return isOpen_; }
  bool IsVisible() const { return isVisible_; }
  bool PublishUserId() const { return publishUserId_; }
  // The master client may open or close the room and show or hide it in the lobby; the change shows here when
  // the server's echo arrives. False for anyone else.
  bool SetIsOpen(bool open);
  bool SetIsVisible(bool visible);

  const Properties& CustomProperties() const { return properties_; }
  // As Player::SetCustomProperties, for the room's table.
  bool SetCustomProperties(const Properties& changed, const std::optional<Properties>& expected = std::nullopt);

  // By actor number.
  const std::map<int, PlayerRef>& Players() const { return players_; }
  PlayerRef GetPlayer(int actorNumber) const;
  int MasterClientId() const { return master_; }

 private:
  friend class detail::ClientCore;
  std::weak_ptr<detail::ClientCore> client_;
  std::uint32_t id_ = 0;
  std::string name_;
  int maxPlayers_ = 0;
  bool isOpen_ = true;
  bool isVisible_ = true;
  bool publishUserId_ = false;
  Properties properties_;
  std::map<int, PlayerRef> players_;
  int master_ = 0;
};

using RoomRef = std::shared_ptr<Room>;

}  // namespace services::realtime
