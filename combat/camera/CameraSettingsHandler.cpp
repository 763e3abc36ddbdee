/*
 * Copies one of two fixed framings into the shared camera settings, chosen by the saved mode, at
 * start and after each toggle.
 */
#include "combat/camera/CameraSettingsHandler.h"

#include "app/save/SaveDataManager.h"
#include "app/settings/CameraSharedSettings.h"

namespace {

// Only these three fields change, and without a settings instance nothing happens.
void Preset(float rotationX, float distance, float height) {
  CameraSharedSettings* s = CameraSharedSettings::Instance().TryGet();
  if (s == nullptr) return;
  s->RotationOffset.x = rotationX;
  s->Distance = distance;
  s->Height = height;
}

}  // namespace

void CameraSettingsHandler::Start() { ApplyCameraMode(); }

void CameraSettingsHandler::ApplyCameraMode() {
  switch (SaveDataManager::SaveData().CameraMode) {
    case 0:
      Setting1();
      break;
    case 1:
      Setting2();
      break;
    default:
      break;
  }
}

void CameraSettingsHandler::Setting1() { Preset(64.0f, 6.0f, 11.0f); }

void CameraSettingsHandler::Setting2() { Preset(78.0f, 3.0f, 13.0f); }

void CameraSettingsHandler::BUTTON_ToggleCamMode() {
  // A reference, so the toggle changes the save record itself before ApplyCameraMode reads it
  // back.
  std::int32_t& mode = SaveDataManager::SaveData().CameraMode;
  mode = mode == 0 ? 1 : 0;
  ApplyCameraMode();
}
