#pragma once

#include <cstdint>

#include "combat/match/ITeamPlayerHandler.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Behaviour.h"
#include "services/realtime/NetworkView.h"

// A networked character's team handler: holds the team token and can announce a death to the other clients, who
// only log it.
class TeamPlayerHandler_Photon : public engine::Behaviour,
                                 public ITeamPlayerHandler,
                                 public services::realtime::IInstantiationCallback,
                                 public services::realtime::IRemoteCallReceiver {
  ENGINE_TYPE(TeamPlayerHandler_Photon, "TeamPlayerHandler_Photon", engine::Behaviour)

 public:
  TeamPlayerHandler_Photon() = default;

  ::TeamToken TeamToken() const override { return m_TeamToken; }
  // Stores the token; the callback is not called.
  void SetTeam(::TeamToken token, ResultCallback result) override;
  void DestroyHandler() override {}
  void HandlePlayerDeath(std::int32_t victimViewId, std::int32_t killerViewId) override;

  const services::realtime::RemoteCallTable& RemoteCalls() const override;
  void HandlePlayerDeathRPC(int victimViewId, int killerViewId);

  void OnPhotonInstantiate(const services::realtime::MessageInfo& info) override;

  ::TeamToken m_TeamToken;
};
