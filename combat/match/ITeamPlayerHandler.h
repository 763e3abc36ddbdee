#pragma once

#include <cstdint>
#include <functional>

#include "combat/match/TeamToken.h"

// A character's team handler, a component held by its PlayerTeamController.
class ITeamPlayerHandler {
 public:
  using ResultCallback = std::function<void(TeamTokenResult)>;

  virtual ~ITeamPlayerHandler() = default;

  virtual ::TeamToken TeamToken() const = 0;
  virtual void SetTeam(::TeamToken token, ResultCallback result) = 0;
  virtual void DestroyHandler() = 0;
  virtual void HandlePlayerDeath(std::int32_t victimViewId, std::int32_t killerViewId) = 0;
};
