/*
 * Gives static access to tuning values held by a scene object. The readers go through Instance,
 * which Awake fills, so one of these objects must have woken before the first read.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// Eight tuning values set on the scene object, published through static readers. Nothing else reads them.
class GameSettings : public engine::Behaviour {
  ENGINE_TYPE(GameSettings, "GameSettings", engine::Behaviour)

 public:
  GameSettings() = default;
  GameSettings(const GameSettings&) = default;

  // The last one created.
  inline static engine::PerContext<engine::Ref<GameSettings>> Instance;

  // The readers fetch the field on each call and return a copy, so after another GameSettings
  // wakes, the next read gives that object's value.
  static float MaxExtraGravity() { return (*Instance)->maxExtraGravity; }
  static float ExtraSpeedFadeTime() { return (*Instance)->extraSpeedFadeTime; }
  static float Sensitivity() { return (*Instance)->sensitivity; }
  static float SteeringSmoothness() { return (*Instance)->steeringSmoothness; }
  static float Gravity() { return (*Instance)->gravity; }
  static float CameraHorizontalLimit() { return (*Instance)->cameraHorizontalLimit; }
  static float CameraVerticalLimit() { return (*Instance)->cameraVerticalLimit; }
  static float RespawnTime() { return (*Instance)->respawnTime; }

  void Awake() override;

 private:
  // These defaults hold for a value not set on the scene object. Both gravity values are negative.
  float maxExtraGravity = -20.0f;
  float extraSpeedFadeTime = 2.0f;
  float sensitivity = 5.0f;
  float steeringSmoothness = 5.0f;
  float gravity = -10.0f;
  float cameraHorizontalLimit = 80.0f;
  float cameraVerticalLimit = 50.0f;
  float respawnTime = 1.0f;
};
