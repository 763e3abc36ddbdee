/*
 * Turns a character's entry into a trigger volume into one heat-map count. The filters run first:
 * player tag, local ownership, no bot controller, and a known team. An entry that passes them all
 * raises the static event and then goes to analytics with the team's name.
 */
#include "backend/cloud/HeatMapGrid.h"

#include <optional>

#include "app/analytics/AnalyticsManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"

std::string HeatMapGridBase::LocalTeamName() {
  const services::realtime::PlayerRef local = services::realtime::RealtimeClient::LocalPlayer();
  if (!local) return {};
  const std::optional<services::realtime::Team> team =
      services::realtime::RealtimeTeams::TryGetTeamByCode(local->GetTeamCode());
  // Empty stands both for no local player and for a team code that matches no team.
  return team ? team->Name : std::string();
}

void HeatMapGrid::OnTriggerEnter(engine::Ref<engine::Collider> other) {
  if (!other) return;
  engine::GameObject& entering = other->gameObject();
  if (!entering.CompareTag("Player")) return;
  const engine::Ref<services::realtime::NetworkView> view = entering.GetComponent<services::realtime::NetworkView>();
  // Other clients' characters can enter the volume here too; counting only owned ones keeps an
  // entry from being counted by each client.
  if (!view || !view->IsMine()) return;
  // The bots' feeder lives with the modes; its name is all this layer may know of it.
  for (const engine::Ref<engine::Component>& component : entering.GetComponents<engine::Component>()) {
    if (component && component->IsA("AIInputController")) {
      engine::Log::Info("This is an AI Will not Send Data!!!!");
      return;
    }
  }
  const std::string team = LocalTeamName();
  if (team.empty()) {
    engine::Log::Warning("The local player is in no team; the heat-map cell {0} is not counted", m_HeatMapGridId);
    return;
  }
  OnTriggerEnterEvent->Invoke(m_HeatMapGridId);
  if (const engine::Ref<AnalyticsManager> analytics = AnalyticsManager::Instance()) {
    analytics->SendHeatMapData(team, m_HeatMapGridId);
  }
}
