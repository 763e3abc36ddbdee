/*
 * Redistributes network ownership of the bots among the people in the room. The bots-spawned event
 * and the two room callbacks all end in SpreadBotsOverAllPlayers, which builds its lists of bots
 * and players afresh and keeps no state between calls, so a repeated call simply deals the bots
 * out again.
 */
#include "modes/bots/AIBotsPhotonViewManager.h"

#include <memory>
#include <vector>

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "modes/PlayersPingManager.h"
#include "modes/online/InstantiationHandlers.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

void AIBotsPhotonViewManager::OnEnable() {
  RealtimeCallbacksBehaviour::OnEnable();
  TeamRoomWithAIInstantiationHandler::OnBotsSpawned->Subscribe(this, &AIBotsPhotonViewManager::OnBotsSpawnedByMaster,
                                                                true);
}

void AIBotsPhotonViewManager::OnDisable() {
  RealtimeCallbacksBehaviour::OnDisable();
  TeamRoomWithAIInstantiationHandler::OnBotsSpawned->Unsubscribe(this,
                                                                  &AIBotsPhotonViewManager::OnBotsSpawnedByMaster);
}

void AIBotsPhotonViewManager::OnBotsSpawnedByMaster() { SpreadBotsOverAllPlayers(); }

void AIBotsPhotonViewManager::OnPlayerEnteredRoom(const PlayerRef&) { SpreadBotsOverAllPlayers(); }

void AIBotsPhotonViewManager::OnPlayerLeftRoom(const PlayerRef&) { SpreadBotsOverAllPlayers(); }

void AIBotsPhotonViewManager::SpreadBotsOverAllPlayers() {
  // Every client in the room gets the arrival and departure callbacks; letting one of them deal
  // keeps the clients from issuing competing transfers.
  if (!RealtimeClient::IsMasterClient()) return;
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return;
  std::vector<std::shared_ptr<PlayerTeamProfile>> bots;
  for (const std::shared_ptr<PlayerTeamProfile>& profile : *hub->Players) {
    if (profile && profile->IsBot()) bots.push_back(profile);
  }
  // The ping list keeps a player who left until the room handler drops it; such a player gets no bot.
  std::vector<PlayerRef> players;
  for (PlayerRef& player : PlayersPingManager::GetAllPlayersByBestPing()) {
    if (player && !player->HasLeft()) players.push_back(std::move(player));
  }
  if (players.empty()) return;
  for (std::size_t i = 0; i < bots.size(); ++i) {
    // With 5 bots and 2 players, bots 0, 2 and 4 go to the first player and bots 1 and 3 to the
    // second. The empty check above keeps the modulo from dividing by zero. A bot skipped below
    // still uses up its turn.
    const PlayerRef& owner = players[i % players.size()];
    const std::shared_ptr<PlayerTeamProfile>& bot = bots[i];
    engine::Ref<PlayerTeamController> controller = bot->GetPlayer();
    if (!bot->HasPlayerReference || !controller) continue;
    engine::Ref<services::realtime::NetworkView> view = controller->GetComponent<services::realtime::NetworkView>();
    if (!view) continue;
    view->TransferOwnership(owner);
    bot->AuthID(owner->UserId());
  }
}
