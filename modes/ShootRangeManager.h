#pragma once

#include "app/scenes/GameScene.h"
#include "engine/core/Behaviour.h"

// The menu scene's way into the shooting range: the range button's event loads the range's level.
class ShootRangeManager : public engine::Behaviour {
  ENGINE_TYPE(ShootRangeManager, "ShootRangeManager", engine::Behaviour)

 public:
  ShootRangeManager() = default;
  ShootRangeManager(const ShootRangeManager&) = default;

  // The range's position in the scene table's gameplay list.
  GameScene ShootRangeSceneIndex;

  void OnShootRangePressed();

  void OnEnable() override;
  void OnDisable() override;
};
