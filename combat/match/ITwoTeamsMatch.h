#pragma once

#include "combat/match/MatchResultArgs.h"
#include "engine/core/Ref.h"

class PlayerController;

// What the backend's result posters and match listeners read of a two-team mode: the published outcome and the
// local character. Declared here, below the modes, whose two-team base implements it.
class ITwoTeamsMatch {
 public:
  virtual ~ITwoTeamsMatch() = default;

  virtual MatchResultArgs CurrentMatchResults() const = 0;
  virtual engine::Ref<PlayerController> MyPlayer() const = 0;
};
