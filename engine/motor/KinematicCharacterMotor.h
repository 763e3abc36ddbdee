#pragma once

#include <utility>
#include <vector>

#include "engine/core/NonSerialized.h"
#include "engine/core/SnapshotBuffer.h"
#include "engine/core/Ref.h"
#include "engine/motor/CharacterMotorBase.h"
#include "engine/physics/Geometry.h"

namespace engine {

class CapsuleCollider;
class Collider;

// Kinematic capsule motor: each step it frees the capsule from what it overlaps, probes the ground below, asks its
// controller for rotation and velocity, then sweeps the capsule along the velocity, sliding along what it meets.
// Collisions only remove the part of the velocity that runs into a surface (and a velocity shorter than
// MinVelocityMagnitude is rest, exactly zero); nothing else is added. The capsule is the object's CapsuleCollider
// (made upright with the default size when the object has none); it collides with colliders whose layer the layer
// matrix lets collide with the object's layer, except triggers, colliders of the object itself and colliders of
// simulated bodies.
class KinematicCharacterMotor final : public CharacterMotorBase {
  ENGINE_TYPE(KinematicCharacterMotor, "Engine.KinematicCharacterMotor", CharacterMotorBase)

 public:
  // Gap kept between the capsule and what it rests on or slides along.
  static constexpr float CollisionOffset = 0.01f;

  KinematicCharacterMotor() = default;
  KinematicCharacterMotor(const KinematicCharacterMotor& other) = default;

  // Degrees between a surface's normal and CharacterUp up to which the character stands on it.
  float MaxStableSlopeAngle = 60.0f;
  // Layers the character may stand on.
  int StableGroundLayers = -1;
  // While standing on stable ground, the capsule is pulled down onto ground this far below (walking down slopes
  // and small steps); off stable ground it only finds ground within the collision offset.
  bool GroundSnapping = true;
  float GroundSnappingDistance = 0.5f;
  float GroundDetectionExtraDistance = 0.0f;
  int MaxMovementIterations = 5;
  int MaxDecollisionIterations = 3;

  void SetCapsuleDimensions(float radius, float height, float yOffset);

  // ICharacterMotor
  Ref<CapsuleCollider> Capsule() const override { return capsule_; }
  float CapsuleRadius() const override;
  float CapsuleHeight() const override;
  float CapsuleYOffset() const override;
  void Simulate(float deltaTime) override;

  void Awake() override;

 private:
  struct Hit {
    Collider* collider = nullptr;
    geom::Hit hit;
    int layer = 0;
  };
  struct Segment {
    Vector3 a;
    Vector3 b;
    float radius;
  };

  Segment CapsuleAt(const Vector3& position, const Quaternion& rotation) const;
  bool IsObstacle(Collider* collider, int layer, bool isTrigger, bool onDynamicBody);
  bool Sweep(const Vector3& position, const Vector3& direction, float distance, Hit& out);
  void Depenetrate();
  void ProbeGround(float deltaTime);
  void Move(float deltaTime);
  bool IsStable(const Vector3& normal, int layer) const;
  HitStabilityReport Evaluate(const Hit& hit);

  Ref<CapsuleCollider> capsule_;
  NonSerialized<unsigned> collidableLayers_{~0u};
  // What the capsule overlaps, kept between steps so that the list is not made anew each time.
  NonSerialized<std::vector<std::pair<Collider*, const geom::Shape*>>> near_;
  // The colliders a depenetration pushed out of, told to the controller afterwards.
  SnapshotBuffer<Ref<Collider>> touched_;
};

}  // namespace engine
