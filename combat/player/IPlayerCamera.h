#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

// What the input feeder needs of the camera its directions are relative to: the camera's rotation, the pointer's
// ray through it, and being told what to follow. The follow cameras implement it.
class IPlayerCamera {
 public:
  virtual ~IPlayerCamera() = default;

  // The rotation of the camera's own object.
  virtual engine::Quaternion ViewRotation() = 0;
  // Through the camera component; throws while it has none.
  virtual engine::Ray ScreenPointToRay(const engine::Vector3& screenPoint) = 0;
  virtual void SetFollowTransform(engine::Ref<engine::Transform> target) = 0;
};
