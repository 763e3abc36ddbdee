/*
 * Checks a triangle mesh, keeps it as shared constant data and describes it to the physics code as
 * a shape. New geometry gets a new block, so holders of the old one keep it unchanged.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  bool ok = triangles.size() % 3 == 0;
  for (const Vector3& v : vertices) ok = ok && physics_detail::IsFinite(v);
  for (int i : triangles) ok = ok && i >= 0 && i < static_cast<int>(vertices.size());
  // A refused mesh leaves the previous one in place.
  if (RefuseInvalid("mesh", ok)) return;
  auto data = std::make_shared<MeshColliderData>();
  data->vertices = std::move(vertices);
  data->triangles = std::move(triangles);
  mesh_ = std::move(data);
  ShapeChanged();
}

ColliderShapeDesc MeshCollider::Describe() const {
  ColliderShapeDesc d;
  d.type = geom::ShapeType::Mesh;
  d.mesh = mesh_;
  return d;
}

}  // namespace engine
