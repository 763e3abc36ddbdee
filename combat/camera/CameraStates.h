#pragma once

#include "combat/camera/CameraStateBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

// One critically damped smooth-damp step from `current` toward `target` with no speed limit, starting from zero
// velocity: the result keeps (1 + x) / (1 + x + 0.48 x^2 + 0.235 x^3) of the distance, x = 2 dt / smoothTime.
engine::Vector3 SmoothDampStep(const engine::Vector3& current, const engine::Vector3& target, float smoothTime,
                               float deltaTime);

// Behind and above the followed point, with the aim panning and the lead of the character's movement.
class CameraState_NormalFollow : public CameraStateBase {
 public:
  using CameraStateBase::CameraStateBase;
  void Update(engine::Vector3& position, engine::Quaternion& rotation, float deltaTime) override;
  void UpdateFOV(float& FOV, float deltaTime) override;
  void EnterState() override {}
  void ExitState() override {}

  engine::Vector3 predictionVectorSmoothed;
  engine::Vector3 _aimPanningOffset;
};

// Blends from the normal follow onto the plain follow point by the dash curves.
class CameraState_Dashing : public CameraStateBase {
 public:
  using CameraStateBase::CameraStateBase;
  void Update(engine::Vector3& position, engine::Quaternion& rotation, float deltaTime) override;
  void UpdateFOV(float& FOV, float deltaTime) override;
  void EnterState() override;
  void ExitState() override {}

  float _startTime = 0.0f;
};

// The normal follow plus the motion of a position and rotation shake played on a hidden object.
class CameraState_Knockback : public CameraStateBase {
 public:
  explicit CameraState_Knockback(engine::Ref<QVTCameraController> ctx);
  ~CameraState_Knockback() override;
  void Update(engine::Vector3& position, engine::Quaternion& rotation, float deltaTime) override;
  void UpdateFOV(float& FOV, float deltaTime) override;
  void EnterState() override;
  void ExitState() override {}

  // Takes the shake object down with the camera.
  void Dispose();

  engine::Ref<engine::GameObject> _tempShakeTransform;
  engine::Vector3 _lastShake;
  engine::Vector3 _currentShake;
  engine::Vector3 _lastRotate;
  engine::Vector3 _currentRotate;

 private:
  void EnsureShakeObject();
};
