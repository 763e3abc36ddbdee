#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Queries and settings of the current Context's physics world. Colliders are where the last sync put them: each
// frame before the fixed steps, at the start of each fixed step, after the simulation (bodies moved), before the
// trigger notices, and at SyncTransforms. Colliders made, enabled, disabled or resized are seen at once; a motor's
// capsule follows its motor at once. A cast never reports a collider that contains or overlaps its start.
class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;  // the mask of the layer left out of default queries
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static Vector3 gravity();
  static void SetGravity(const Vector3& value);  // non-finite values are refused
  // The trigger rule of queries asked with UseGlobal; true at start.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // The layer collision matrix: which layers' bodies collide, and which pairs make trigger notices.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Brings every collider to its transform now.
  static void SyncTransforms();

  // `direction` need not be unit length; a zero direction or negative distance finds nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Every collider hit, once each, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // The distance is how far the sphere's centre travelled to the contact.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // Touching counts as overlapping.
  static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& orientation = Quaternion::identity(), int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Each overlapping collider once (an object with several colliders may appear several times), in creation order.
  static std::vector<Ref<Collider>> OverlapSphere(
      const Vector3& position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // The point of `collider`, placed at `position` and `rotation`, nearest to `point`.
  static Vector3 ClosestPoint(const Vector3& point, const Ref<Collider>& collider, const Vector3& position,
                              const Quaternion& rotation);
};

}  // namespace engine
