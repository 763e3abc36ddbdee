#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// Whether a query reports trigger colliders: the global setting, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// One hit of a ray or a cast.
struct RaycastHit {
  Vector3 point;         // on the surface of the collider hit
  Vector3 normal;        // surface normal there
  float distance = 0.0f;  // travel of the ray origin, or of the cast shape's centre
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the body moving the collider, if any

  // The collider's object and transform; null once the collider is gone.
  Ref<GameObject> gameObject() const;
  Ref<Transform> transform() const;
};

}  // namespace engine
