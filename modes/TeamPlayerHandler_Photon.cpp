/*
 * Keeps the team token locally and relays deaths as a remote call, which receivers find by name in
 * the call table.
 */
#include "modes/TeamPlayerHandler_Photon.h"

#include <string>

#include "engine/core/Log.h"
#include "services/realtime/RealtimeClient.h"

void TeamPlayerHandler_Photon::SetTeam(::TeamToken token, ResultCallback /*result*/) { m_TeamToken = token; }

void TeamPlayerHandler_Photon::HandlePlayerDeath(std::int32_t victimViewId, std::int32_t killerViewId) {
  engine::Ref<services::realtime::NetworkView> view = GetComponent<services::realtime::NetworkView>();
  // Without a network view, or outside a room, the death is not sent.
  if (!view || !services::realtime::RealtimeClient::InRoom()) return;
  // The name must match the entry in RemoteCalls(). The sender is left out, so it does not log its
  // own call.
  view->RPC("HandlePlayerDeathRPC", services::realtime::RpcTarget::Others, static_cast<int>(victimViewId),
            static_cast<int>(killerViewId));
}

const services::realtime::RemoteCallTable& TeamPlayerHandler_Photon::RemoteCalls() const {
  // Built on the first call and shared by all handlers, so the returned reference stays valid.
  static const services::realtime::RemoteCallTable table = services::realtime::RemoteCallTable().Add(
      "HandlePlayerDeathRPC", &TeamPlayerHandler_Photon::HandlePlayerDeathRPC);
  return table;
}

void TeamPlayerHandler_Photon::HandlePlayerDeathRPC(int victimViewId, int killerViewId) {
  engine::Log::Info("TeamPlayerHandler_Photon: HandlePlayerDeathRPC-> " + std::to_string(victimViewId) + " : " +
                    std::to_string(killerViewId));
}

void TeamPlayerHandler_Photon::OnPhotonInstantiate(const services::realtime::MessageInfo& /*info*/) {}
