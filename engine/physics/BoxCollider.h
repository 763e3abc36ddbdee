#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_TYPE(BoxCollider, "Engine.BoxCollider", Collider)

 public:
  BoxCollider() = default;

  // In the object's local space; the size is the full edge length on each local axis.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  Vector3 size() const { return size_; }
  // Negative or non-finite sizes are refused with an error log.
  void SetSize(const Vector3& value);

  ColliderShapeDesc Describe() const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace engine
