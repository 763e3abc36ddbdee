#pragma once

#include "combat/match/ITeamPlayerHandler.h"
#include "engine/core/Behaviour.h"

// Stores the side and answers Success a moment later, as a networked handler would.
class TeamPlayerHandler_MultiplayerExample : public engine::Behaviour, public ITeamPlayerHandler {
  ENGINE_TYPE(TeamPlayerHandler_MultiplayerExample, "Tarnvale.Gameplay.TeamPlayerHandler_MultiplayerExample",
              engine::Behaviour)

 public:
  // Seconds of game time before the answer.
  static constexpr float AnswerDelay = 0.09f;

  TeamPlayerHandler_MultiplayerExample() = default;

  ::TeamToken TeamToken() const override { return m_TeamToken; }
  void SetTeam(::TeamToken token, ResultCallback result) override;
  void DestroyHandler() override;
  void HandlePlayerDeath(std::int32_t victimViewId, std::int32_t killerViewId) override;

 private:
  ::TeamToken m_TeamToken;
};
