#pragma once

#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class QVTCameraController;

// One behaviour of the follow camera. The controller hands it the camera's pose and field of view each physics
// step and calls EnterState / ExitState on transitions.
class CameraStateBase {
 public:
  explicit CameraStateBase(engine::Ref<QVTCameraController> ctx) : _ctx(std::move(ctx)) {}
  virtual ~CameraStateBase() = default;
  CameraStateBase(const CameraStateBase&) = delete;
  CameraStateBase& operator=(const CameraStateBase&) = delete;

  // The camera object's pose, in and out.
  virtual void Update(engine::Vector3& position, engine::Quaternion& rotation, float deltaTime) = 0;
  // Degrees, in and out.
  virtual void UpdateFOV(float& FOV, float deltaTime) = 0;
  virtual void EnterState() = 0;
  virtual void ExitState() = 0;

 protected:
  engine::Ref<QVTCameraController> _ctx;
};
