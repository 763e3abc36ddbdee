#pragma once

#include "combat/camera/QVTCameraController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Debug-menu buttons that switch the gameplay camera on the same object between fixed presets.
class CameraDebugTests : public engine::Behaviour {
  ENGINE_TYPE(CameraDebugTests, "Tarnvale.Gameplay.CameraDebugTests", engine::Behaviour)

 public:
  CameraDebugTests() = default;

  engine::Ref<QVTCameraController> Cam() const { return GetComponent<QVTCameraController>(); }

  void Start() override;

 private:
  void Apply(float rotation, bool setRotation, float offsetX, bool setOffsetX, float offsetY, bool setOffsetY,
             float distance, bool setDistance, float height, bool setHeight);
};
