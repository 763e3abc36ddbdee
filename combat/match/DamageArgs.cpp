/*
 * Turns the stored view ids into profiles by asking the match hub at each call, so the answer
 * follows the hub's current player list.
 */
#include "combat/match/DamageArgs.h"

#include "combat/match/MatchManager.h"

std::shared_ptr<PlayerTeamProfile> DamageArgs::GetShooterProfile() const {
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  return hub ? hub->GetPlayer(ShooterViewID) : nullptr;
}

std::shared_ptr<PlayerTeamProfile> DamageArgs::GetVictimProfile() const {
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  return hub ? hub->GetPlayer(VictimViewID) : nullptr;
}
