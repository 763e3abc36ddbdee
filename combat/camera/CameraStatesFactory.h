#pragma once

#include <memory>

#include "combat/camera/CameraStates.h"
#include "engine/core/Ref.h"

class QVTCameraController;

// One state object per kind for a controller, made on first use and reused on every entry.
class CameraStatesFactory {
 public:
  explicit CameraStatesFactory(engine::Ref<QVTCameraController> ctx);
  ~CameraStatesFactory();
  CameraStatesFactory(const CameraStatesFactory&) = delete;
  CameraStatesFactory& operator=(const CameraStatesFactory&) = delete;

  std::shared_ptr<CameraState_NormalFollow> NormalFollow();
  std::shared_ptr<CameraState_Dashing> Dashing();
  std::shared_ptr<CameraState_Knockback> Knockback();

  // Frees what the states made in the scene.
  void Dispose();

 private:
  engine::Ref<QVTCameraController> _ctx;
  std::shared_ptr<CameraState_NormalFollow> _stateNormal;
  std::shared_ptr<CameraState_Dashing> _stateDashing;
  std::shared_ptr<CameraState_Knockback> _stateKnockback;
};
