#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

void SphereCollider::SetCenter(const Vector3& value) {
  if (RefuseInvalid("center", physics_detail::IsFinite(value))) return;
  center_ = value;
  ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
  if (RefuseInvalid("radius", NonNegative(value))) return;
  radius_ = value;
  ShapeChanged();
}

ColliderShapeDesc SphereCollider::Describe() const {
  ColliderShapeDesc d;
  d.type = geom::ShapeType::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

}  // namespace engine
