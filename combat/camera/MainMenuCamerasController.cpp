/*
 * Turns a request for another menu camera into a cache and transition pair on the shared
 * CameraTransitioner, whose instance must exist by then.
 */
#include "combat/camera/MainMenuCamerasController.h"

#include <utility>

#include "combat/camera/CameraTransitioner.h"

void MainMenuCamerasController::Awake() { *instance = engine::Ref<MainMenuCamerasController>(this); }

void MainMenuCamerasController::OnDestroy() {
  if ((*instance).TryGet() == this) *instance = nullptr;
}

void MainMenuCamerasController::TransitionToCamera(engine::Ref<engine::Camera> cam) {
  if (cam == CurrentCamera) return;
  engine::Ref<CameraTransitioner> transitioner = CameraTransitioner::Instance();
  transitioner->CacheFromData(CurrentCamera);
  transitioner->TransitionTo(cam, TransitionsDuration, Ease);
  // Updated at once, not when the tween ends, so a further request starts from this camera.
  CurrentCamera = std::move(cam);
}
