#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ENGINE_TYPE(SphereCollider, "Engine.SphereCollider", Collider)

 public:
  SphereCollider() = default;

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  // Before the object's scale (the largest scale axis applies).
  float radius() const { return radius_; }
  // Negative or non-finite radii are refused with an error log.
  void SetRadius(float value);

  ColliderShapeDesc Describe() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
