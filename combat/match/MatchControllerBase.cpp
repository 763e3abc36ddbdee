/*
 * Looks up the mode's rules at each call, keyed by GameModeType.
 */
#include "combat/match/MatchControllerBase.h"

#include "app/settings/GameBalancingSettings.h"

ModesData::ModeData& MatchControllerBase::GetModeData() const {
  return GameBalancingSettings::Instance()->ModesData.GetMode(GameModeType);
}
