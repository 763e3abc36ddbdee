/*
 * Keeps a local map from view id to kills and publishes it as one room property. A new profile
 * enters with 0, and a room update that carries a character's own score key overwrites its entry;
 * both end in PublishScores, which sends the whole table. InitializeTheGame creates the property,
 * so nothing is published before it.
 */
#include "modes/PhotonGameStateManager.h"

#include <utility>

#include "app/scenes/ScenesLoaderManager.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "engine/core/GameObject.h"
#include "modes/PlayerPropController.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"

using services::realtime::RealtimeClient;
using services::realtime::Value;

void PhotonGameStateManager::InitializeTheGame() {
  MatchManager::OnPlayerAdded->Subscribe(this, &PhotonGameStateManager::MatchManager_OnPlayerAdded);
  roomScores = RoomPropertiesBase::Create(kRoomScoresKey);
}

void PhotonGameStateManager::OnDestroy() {
  MatchManager::OnPlayerAdded->Unsubscribe(this, &PhotonGameStateManager::MatchManager_OnPlayerAdded);
  // The property is null if the object is destroyed before InitializeTheGame has run.
  if (*roomScores) RealtimeClient::RemoveCallbackTarget(roomScores->get());
}

void PhotonGameStateManager::MatchManager_OnPlayerAdded(std::shared_ptr<PlayerTeamProfile> profile) {
  if (!profile) return;
  // An existing count is kept: a profile announced again with 3 kills stays at 3, where an
  // assignment would reset it to 0.
  localManagerScore->try_emplace(profile->ViewID, 0);
  PublishScores();
}

void PhotonGameStateManager::PublishScores() {
  // Counts that come too early stay in the map and go out with the next publish.
  if (!*roomScores) return;
  services::realtime::ValueDictionary table;
  for (const auto& [viewId, kills] : *localManagerScore) table.emplace_back(Value(viewId), Value(kills));
  UpdateRoomPro(**roomScores, Value(std::move(table)));
}

void PhotonGameStateManager::OnRoomPropertiesUpdate(const services::realtime::Properties& changed) {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return;
  bool any = false;
  for (const MatchManager::ProfilePtr& profile : *hub->Players) {
    PlayerTeamController* character = profile->GetPlayer().TryGet();
    if (character == nullptr) continue;
    engine::Ref<services::realtime::NetworkView> view = character->GetComponent<services::realtime::NetworkView>();
    if (!view) continue;
    const std::string key = PlayerPropController::kScoreKey + std::to_string(view->ViewID());
    // A key absent from the update means an unchanged score, not a score of 0.
    if (!services::realtime::Has(changed, key)) continue;
    (*localManagerScore)[profile->ViewID] = services::realtime::Lookup(changed, key).ToInt(0);
    any = true;
  }
  // Publishes once, however many scores changed. Score keys end in a view id and the table's key
  // does not, so the update caused by publishing matches none of them and starts no loop.
  if (any) PublishScores();
}

void PhotonGameStateManager::OnLeftRoom() {
  if (services::realtime::RealtimeTeams::TryGetTeamByCode(services::realtime::RealtimeTeams::kBlue)) {
    RealtimeClient::LocalPlayer()->SwitchTeam(services::realtime::RealtimeTeams::kBlue);
  }
  if (engine::Ref<ScenesLoaderManager> loader = ScenesLoaderManager::Instance()) loader->GetMainMenuScene();
}

std::vector<std::string> PhotonGameStateManager::DebugLines() const {
  std::vector<std::string> lines;
  if (!m_Debug) return lines;
  for (const auto& [viewId, kills] : *localManagerScore)
    lines.push_back(std::to_string(viewId) + ": " + std::to_string(kills));
  return lines;
}
