/*
 * Holds a box's centre and size and turns them into a shape description. The setters store a value
 * and report the change only if it passes the check.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
using physics_detail::IsNonNegative;

void BoxCollider::SetCenter(const Vector3& value) {
  // RefuseInvalid takes the outcome of the check and returns true when it failed; the old value
  // then stays.
  if (RefuseInvalid("center", physics_detail::IsFinite(value))) return;
  center_ = value;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
  if (RefuseInvalid("size", IsNonNegative(value.x) && IsNonNegative(value.y) && IsNonNegative(value.z))) return;
  size_ = value;
  ShapeChanged();
}

ColliderShapeDesc BoxCollider::Describe() const {
  ColliderShapeDesc d;
  d.type = geom::ShapeType::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

}  // namespace engine
