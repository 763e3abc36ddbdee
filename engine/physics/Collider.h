#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Geometry.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
class PhysicsWorldImpl;
}  // namespace physics_detail

// Triangles of a static mesh collider; shared by every copy of a template.
struct MeshColliderData {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
};

// What a collider looks like in its object's space, before the object's scale.
struct ColliderShapeDesc {
  geom::ShapeType type = geom::ShapeType::Sphere;
  Vector3 center;
  Vector3 size;            // box: full edge lengths
  float radius = 0.0f;     // sphere, capsule
  float height = 0.0f;     // capsule: end to end, end spheres included
  int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const MeshColliderData> mesh;
};

// A collision shape on an object. A collider moves with its object; a Rigidbody on the same object makes the
// solid colliders of that object one simulated body.
class Collider : public Component {
  ENGINE_TYPE_INFO(Collider, "Engine.Collider", Component)

 public:
  ~Collider() override;

  // A disabled collider takes part in nothing; disabling (or destroying, or deactivating the object) sends no
  // trigger exit, and enabling it again inside a trigger sends a new enter.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Triggers are not solid; after each physics step they send OnTriggerEnter/Exit to the behaviours of both
  // objects when they start or stop overlapping another collider (on layers the layer matrix lets collide).
  // Switching the flag of a collider in the world sends nothing for what it overlaps then: neither an enter now
  // nor an exit when that overlap ends.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);

  // The body on this object, when it has one.
  Ref<Rigidbody> attachedRigidbody() const;
  // World box around the collider (zero-size at the object's position while it is not in the world).
  Bounds bounds() const;
  // The point of the collider nearest to `position`; `position` itself when inside.
  Vector3 ClosestPoint(const Vector3& position) const;

  virtual ColliderShapeDesc Describe() const = 0;

 protected:
  Collider();
  Collider(const Collider& other);
  // Subclasses call this after changing their size.
  void ShapeChanged();
  // Logs an error and answers true when a setter's value is not acceptable.
  bool RefuseInvalid(const char* what, bool ok) const;

 private:
  friend class physics_detail::PhysicsWorldImpl;

  bool enabled_ = true;
  bool isTrigger_ = false;
  NonSerialized<std::unique_ptr<physics_detail::ColliderState>> state_;
};

}  // namespace engine
