#pragma once

#include "modes/DM_2TeamsRoundsBase.h"

// The offline team deathmatch: kills raise only the killer's own score, so at the timer the side ahead in round
// wins takes the round; level points start a draw round, and a draw round that ends level is a drawn round.
class TDM_2TeamsMultiplayer : public DM_2TeamsRoundsBase {
  ENGINE_TYPE(TDM_2TeamsMultiplayer, "Tarnvale.Gameplay.TDM_2TeamsMultiplayer", DM_2TeamsRoundsBase)

 public:
  TDM_2TeamsMultiplayer() = default;
  TDM_2TeamsMultiplayer(const TDM_2TeamsMultiplayer&) = default;

  // The kills that win a kill-count match; only the online mode reads it.
  int ScoreToWin() const { return GetModeData().Value; }

  void CheckEndRoundTimer() override;
};
