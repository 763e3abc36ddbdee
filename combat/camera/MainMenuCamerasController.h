#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"

// The menu's camera switcher: moves the view between the menu cameras through the camera transitioner.
class MainMenuCamerasController : public engine::Behaviour {
  ENGINE_TYPE(MainMenuCamerasController, "Tarnvale.Gameplay.MainMenuCamerasController", engine::Behaviour)

 public:
  MainMenuCamerasController() = default;

  static engine::Ref<MainMenuCamerasController> Instance() { return *instance; }

  float TransitionsDuration = 0.5f;
  engine::Ease Ease = engine::Ease::InOutQuad;
  // The menu camera now shown.
  engine::Ref<engine::Camera> CurrentCamera;

  void TransitionToCamera(engine::Ref<engine::Camera> cam);

  void Awake() override;
  void OnDestroy() override;

 private:
  inline static engine::PerContext<engine::Ref<MainMenuCamerasController>> instance;
};
