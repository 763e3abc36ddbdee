#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  ENGINE_TYPE(CapsuleCollider, "Engine.CapsuleCollider", Collider)

 public:
  CapsuleCollider() = default;

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  float radius() const { return radius_; }
  void SetRadius(float value);
  // End to end, end spheres included; never shorter than twice the radius in effect.
  float height() const { return height_; }
  void SetHeight(float value);
  // 0 x, 1 y, 2 z (in the object's space); other values are refused.
  int direction() const { return direction_; }
  void SetDirection(int value);

  ColliderShapeDesc Describe() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
