#pragma once

#include <memory>
#include <vector>

#include "engine/core/PerContext.h"
#include "modes/PlayerPropertiesBase.h"
#include "services/realtime/Player.h"

// Every player's published round-trip time ("ping"), so the master can hand bots to the best connections.
class PlayersPingManager {
 public:
  static constexpr const char* PING_KEY = "ping";

  // One channel per registered player, in registration order.
  inline static engine::PerContext<std::vector<std::shared_ptr<PlayerPropertiesBase>>> PingProperties;

  static void Initialize();
  static void AddPlayer(const services::realtime::PlayerRef& player);
  static void RemovePlayer(const services::realtime::PlayerRef& player);
  static void SendMyPing();
  static int PlayersWithReadyPingProperty();
  static bool AllPlayersHaveReadyPingProperties();
  // Lowest first; a player without a ping counts as 0; equal pings keep registration order.
  static std::vector<services::realtime::PlayerRef> GetAllPlayersByBestPing();
};
