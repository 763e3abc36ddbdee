#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// What the motor found out about a surface it touched; a controller may change the verdict.
struct HitStabilityReport {
  bool IsStable = false;  // walkable: within the motor's slope limit and on a stable-ground layer
};

// The character's brain, asked by its motor once per physics step, in this order: BeforeCharacterUpdate, (ground
// probe: IsColliderValidForCollisions, ProcessHitStabilityReport, OnGroundHit), PostGroundingUpdate, UpdateRotation,
// UpdateVelocity, (movement: IsColliderValidForCollisions, ProcessHitStabilityReport, OnMovementHit for each
// obstruction), AfterCharacterUpdate. OnDiscreteCollisionDetected reports a collider the capsule was found inside.
class ICharacterController {
 public:
  virtual ~ICharacterController() = default;

  // The rotation may also move the motor's transient position (SetTransientPosition).
  virtual void UpdateRotation(Quaternion& currentRotation, float deltaTime) = 0;
  virtual void UpdateVelocity(Vector3& currentVelocity, float deltaTime) = 0;
  virtual void BeforeCharacterUpdate(float deltaTime) = 0;
  virtual void PostGroundingUpdate(float deltaTime) = 0;
  virtual void AfterCharacterUpdate(float deltaTime) = 0;
  virtual bool IsColliderValidForCollisions(Ref<Collider> coll) = 0;
  virtual void OnGroundHit(Ref<Collider> hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                           HitStabilityReport& hitStabilityReport) = 0;
  virtual void OnMovementHit(Ref<Collider> hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                             HitStabilityReport& hitStabilityReport) = 0;
  virtual void ProcessHitStabilityReport(Ref<Collider> hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                                         Vector3 atCharacterPosition, Quaternion atCharacterRotation,
                                         HitStabilityReport& hitStabilityReport) = 0;
  virtual void OnDiscreteCollisionDetected(Ref<Collider> hitCollider) = 0;
};

}  // namespace engine
