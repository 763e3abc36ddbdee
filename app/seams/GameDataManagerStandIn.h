#pragma once

#include "engine/core/Behaviour.h"

// Stands where the backend's economy data manager will be, which starts the server clock. It does so at its first
// frame rather than as the scene loads, so that merely building the scenes reaches no network. The core scene holds
// it until the backend brings the real manager.
class GameDataManagerStandIn : public engine::Behaviour {
  ENGINE_TYPE(GameDataManagerStandIn, "GameDataManagerStandIn", engine::Behaviour)

 public:
  GameDataManagerStandIn() = default;
  GameDataManagerStandIn(const GameDataManagerStandIn&) = default;

  void Start() override;
};
