#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/motor/ICharacterController.h"

namespace engine {

class CapsuleCollider;
class Collider;

// Where the ground probe of the last step found the character.
struct CharacterGroundingReport {
  bool FoundAnyGround = false;
  bool IsStableOnGround = false;
  Vector3 GroundNormal = Vector3::up();
  Vector3 GroundPoint;
  Ref<Collider> GroundCollider;
};

// A character motor as game code sees it: the kinematic capsule motor, or a fake in unit tests. Motors step once
// per physics step, before FixedUpdate, in creation order; a disabled motor is not stepped.
class ICharacterMotor {
 public:
  virtual ~ICharacterMotor() = default;

  virtual Ref<ICharacterController> CharacterController() const = 0;
  virtual void SetCharacterController(Ref<ICharacterController> controller) = 0;

  virtual const CharacterGroundingReport& GroundingStatus() const = 0;
  virtual const CharacterGroundingReport& LastGroundingStatus() const = 0;
  // The velocity UpdateVelocity last gave, as collisions left it.
  virtual Vector3 Velocity() const = 0;
  // The up axis of the character's current rotation.
  virtual Vector3 CharacterUp() const = 0;

  // The pose being worked out in this step (the transform's pose between steps).
  virtual Vector3 TransientPosition() const = 0;
  virtual Quaternion TransientRotation() const = 0;
  // Non-finite values are refused with an error log.
  virtual void SetTransientPosition(const Vector3& position) = 0;
  // Places the character at once (transform and capsule included).
  virtual void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                                      bool bypassInterpolation = true) = 0;

  // normalize(cross(surfaceNormal, cross(direction, CharacterUp))).
  virtual Vector3 GetDirectionTangentToSurface(const Vector3& direction, const Vector3& surfaceNormal) const = 0;

  virtual Ref<CapsuleCollider> Capsule() const = 0;
  virtual float CapsuleRadius() const = 0;
  virtual float CapsuleHeight() const = 0;
  virtual float CapsuleYOffset() const = 0;

  // Disabling stops the stepping and takes the capsule out of every collision.
  virtual bool enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  // Kept for callers that switch it; the transform always carries the simulated pose.
  virtual bool Interpolate() const = 0;
  virtual void SetInterpolate(bool value) = 0;

  // One physics step; the frame loop calls it, tests may too.
  virtual void Simulate(float deltaTime) = 0;
};

}  // namespace engine
