/*
 * Keeps one property channel per registered player and uses these to publish this client's
 * round-trip time and rank players by it. Initialize rebuilds the channels from the client's
 * player list, and AddPlayer and RemovePlayer then keep them in step. The readiness checks read
 * the client's player list instead of the channels.
 */
#include "modes/PlayersPingManager.h"

#include <algorithm>
#include <utility>

#include "services/realtime/RealtimeClient.h"

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

void PlayersPingManager::Initialize() {
  PingProperties->clear();
  for (const PlayerRef& player : RealtimeClient::PlayerList()) AddPlayer(player);
}

void PlayersPingManager::AddPlayer(const PlayerRef& player) {
  // Null players and ones already registered, compared by object identity, are dropped, so a
  // repeated add cannot give a player two channels.
  if (!player) return;
  for (const auto& channel : *PingProperties) {
    if (channel->Player().get() == player.get()) return;
  }
  PingProperties->push_back(PlayerPropertiesBase::Create(player, PING_KEY));
}

void PlayersPingManager::RemovePlayer(const PlayerRef& player) {
  std::erase_if(*PingProperties, [&](const auto& channel) { return channel->Player().get() == player.get(); });
}

void PlayersPingManager::SendMyPing() {
  const PlayerRef local = RealtimeClient::LocalPlayer();
  // Writes through the local player's own channel, so nothing is published until that player has
  // been added.
  for (const auto& channel : *PingProperties) {
    if (channel->Player().get() == local.get()) {
      channel->SetCustomProperty(RealtimeClient::RoundTripTime());
      return;
    }
  }
}

int PlayersPingManager::PlayersWithReadyPingProperty() {
  int ready = 0;
  for (const PlayerRef& player : RealtimeClient::PlayerList()) {
    ready += services::realtime::Has(player->CustomProperties(), PING_KEY) ? 1 : 0;
  }
  return ready;
}

bool PlayersPingManager::AllPlayersHaveReadyPingProperties() {
  // An empty player list gives 0 == 0 and so counts as ready.
  return PlayersWithReadyPingProperty() == static_cast<int>(RealtimeClient::PlayerList().size());
}

std::vector<PlayerRef> PlayersPingManager::GetAllPlayersByBestPing() {
  std::vector<std::pair<int, PlayerRef>> byPing;
  for (const auto& channel : *PingProperties) byPing.emplace_back(channel->GetCustomProperties().ToInt(0), channel->Player());
  // Pings 80, none, 40 sort as none (0), 40, 80.
  std::stable_sort(byPing.begin(), byPing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PlayerRef> out;
  out.reserve(byPing.size());
  for (auto& [ping, player] : byPing) out.push_back(std::move(player));
  return out;
}
