#pragma once

#include <memory>

#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"

class PlayerTeamProfile;

// On every character: full magazines and a fresh utility whenever a round starts and whenever this character
// comes back, its movement input cleared at that moment. The utility holds one use in matches and no limit in the
// shooting range.
class ReloadAllPlayerWeaponsOnPreMatchStart : public engine::Behaviour {
  ENGINE_TYPE(ReloadAllPlayerWeaponsOnPreMatchStart, "ReloadAllPlayerWeaponsOnPreMatchStart", engine::Behaviour)

 public:
  static constexpr const char* kShootingRangeController = "ShootRange";

  ReloadAllPlayerWeaponsOnPreMatchStart() = default;
  ReloadAllPlayerWeaponsOnPreMatchStart(const ReloadAllPlayerWeaponsOnPreMatchStart& other)
      : engine::Behaviour(other) {}

  void ReloadAllWeapons();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void MatchManager_OnStateChanged(MatchState previous, MatchState next);
  void MatchManager_Respawned(std::shared_ptr<PlayerTeamProfile> profile);
};
