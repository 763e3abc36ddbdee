#pragma once

#include "toolkit/singletons/MonoSingleton.h"

// Applies the player's camera preference (the save record's CameraMode) to the shared camera settings.
class CameraSettingsHandler : public MonoSingleton<CameraSettingsHandler> {
  ENGINE_TYPE(CameraSettingsHandler, "Tarnvale.Gameplay.CameraSettingsHandler", MonoSingleton<CameraSettingsHandler>)

 public:
  CameraSettingsHandler() = default;

  // 0 applies Setting1, 1 applies Setting2, anything else changes nothing.
  void ApplyCameraMode();
  void Setting1();
  void Setting2();
  // Bound to the settings button: 0 becomes 1, anything else 0.
  void BUTTON_ToggleCamMode();

  void Start() override;
};
