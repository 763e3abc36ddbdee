/*
 * Holds a capsule's dimensions and axis and turns them into a shape description. A refused value
 * leaves the old one in place and reports no change.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
using physics_detail::IsNonNegative;

void CapsuleCollider::SetCenter(const Vector3& value) {
  if (RefuseInvalid("center", physics_detail::IsFinite(value))) return;
  center_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
  if (RefuseInvalid("radius", IsNonNegative(value))) return;
  radius_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  // Not compared with the radius: height 0.5 with radius 0.5 is stored and described as it is, so
  // the two can be set in either order.
  if (RefuseInvalid("height", IsNonNegative(value))) return;
  height_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
  if (RefuseInvalid("direction", value >= 0 && value <= 2)) return;
  direction_ = value;
  ShapeChanged();
}

ColliderShapeDesc CapsuleCollider::Describe() const {
  ColliderShapeDesc d;
  d.type = geom::ShapeType::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace engine
