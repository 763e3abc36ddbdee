#pragma once

#include "modes/DM_2TeamsRoundsBase.h"

// The offline round deathmatch: at the timer the side with more players standing takes the round; level counts
// start a draw round, and a draw round that ends level is a drawn round.
class DM_2TeamsMultiplayer : public DM_2TeamsRoundsBase {
  ENGINE_TYPE(DM_2TeamsMultiplayer, "Tarnvale.Gameplay.DM_2TeamsMultiplayer", DM_2TeamsRoundsBase)

 public:
  DM_2TeamsMultiplayer() = default;
  DM_2TeamsMultiplayer(const DM_2TeamsMultiplayer&) = default;

  void CheckEndRoundTimer() override;
};
