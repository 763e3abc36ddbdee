/*
 * A team handler whose SetTeam takes effect immediately, so TeamToken returns the new side as soon
 * as the call ends.
 */
#pragma once

#include "combat/match/ITeamPlayerHandler.h"
#include "engine/core/Behaviour.h"

// Offline: the side is stored and nobody is told.
class TeamPlayerHandler_SinglePlayer : public engine::Behaviour, public ITeamPlayerHandler {
  ENGINE_TYPE(TeamPlayerHandler_SinglePlayer, "Tarnvale.Gameplay.TeamPlayerHandler_SinglePlayer", engine::Behaviour)

 public:
  TeamPlayerHandler_SinglePlayer() = default;

  ::TeamToken TeamToken() const override { return m_TeamToken; }
  // The callback is not called, so OnTeamTokenChanged, which PlayerTeamController::SetTeam raises
  // inside it, is not raised through this handler.
  void SetTeam(::TeamToken token, ResultCallback result) override;
  void DestroyHandler() override;
  void HandlePlayerDeath(std::int32_t victimViewId, std::int32_t killerViewId) override;

 private:
  ::TeamToken m_TeamToken;
};
