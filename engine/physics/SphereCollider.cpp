/*
 * Keeps a sphere's centre and radius: an accepted value is stored before ShapeChanged is called, a
 * refused one changes nothing, and Describe hands out both values without applying the object's
 * scale.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
using physics_detail::IsNonNegative;

void SphereCollider::SetCenter(const Vector3& value) {
  if (RefuseInvalid("center", physics_detail::IsFinite(value))) return;
  center_ = value;
  ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
  if (RefuseInvalid("radius", IsNonNegative(value))) return;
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
