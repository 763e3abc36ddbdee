#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Static triangle mesh for level geometry. Rays and casts meet only the front of a triangle, the side its
// (b-a) x (c-a) points to; overlaps count both sides.
class MeshCollider final : public Collider {
  ENGINE_TYPE(MeshCollider, "Engine.MeshCollider", Collider)

 public:
  MeshCollider() = default;

  // Refused with an error log when an index is out of range, the count is not a multiple of three or a vertex
  // is not finite.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::shared_ptr<const MeshColliderData>& sharedMesh() const { return mesh_; }

  ColliderShapeDesc Describe() const override;

 private:
  std::shared_ptr<const MeshColliderData> mesh_;
};

}  // namespace engine
