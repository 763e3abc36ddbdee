#pragma once

#include <utility>

#include "combat/player/IPlayerCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

// Base of the cameras that follow a point: the camera component of the object and the point it follows.
class CameraControllerBase : public engine::Behaviour, public IPlayerCamera {
  ENGINE_TYPE(CameraControllerBase, "Tarnvale.Gameplay.CameraControllerBase", engine::Behaviour)

 public:
  CameraControllerBase() = default;

  // Looked up when the component is created.
  engine::NonSerialized<engine::Ref<engine::Camera>> Camera;

  void SetFollowTransform(engine::Ref<engine::Transform> target) override { _followTransform = std::move(target); }
  engine::Ref<engine::Transform> FollowTransform() const { return _followTransform; }

  // IPlayerCamera
  engine::Quaternion ViewRotation() override;
  engine::Ray ScreenPointToRay(const engine::Vector3& screenPoint) override;

  void Awake() override;

 protected:
  engine::Ref<engine::Transform> _followTransform;
};
