#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

void BoxCollider::SetCenter(const Vector3& value) {
  if (RefuseInvalid("center", physics_detail::IsFinite(value))) return;
  center_ = value;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
  if (RefuseInvalid("size", NonNegative(value.x) && NonNegative(value.y) && NonNegative(value.z))) return;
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
