#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// A gameplay scene's controller: sets the frame rate and reports the opening of the level.
class GameController : public engine::Behaviour {
  ENGINE_TYPE(GameController, "GameController", engine::Behaviour)

 public:
  GameController() = default;
  GameController(const GameController&) = default;

  // The last one created.
  inline static engine::PerContext<engine::Ref<GameController>> Instance;

  void Awake() override;
  void Start() override;
};
