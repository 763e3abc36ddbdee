#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/motor/ICharacterMotor.h"
#include "engine/physics/Geometry.h"

namespace engine {

class CapsuleCollider;
class Collider;
class MotorSystem;

// Kinematic capsule motor: each step it frees the capsule from what it overlaps, probes the ground below, asks its
// controller for rotation and velocity, then sweeps the capsule along the velocity, sliding along what it meets.
// Collisions only remove the part of the velocity that runs into a surface (and a velocity shorter than
// MinVelocityMagnitude is rest, exactly zero); nothing else is added. The capsule is the object's CapsuleCollider
// (made upright with the default size when the object has none); it collides with colliders whose layer the layer
// matrix lets collide with the object's layer, except triggers, colliders of the object itself and colliders of
// simulated bodies.
class KinematicCharacterMotor final : public Behaviour, public ICharacterMotor {
  ENGINE_TYPE(KinematicCharacterMotor, "Engine.KinematicCharacterMotor", Behaviour)

 public:
  static constexpr float MinVelocityMagnitude = 0.01f;
  // Gap kept between the capsule and what it rests on or slides along.
  static constexpr float CollisionOffset = 0.01f;

  KinematicCharacterMotor();
  KinematicCharacterMotor(const KinematicCharacterMotor& other);
  ~KinematicCharacterMotor() override;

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
  Ref<ICharacterController> CharacterController() const override { return controller_; }
  void SetCharacterController(Ref<ICharacterController> controller) override { controller_ = std::move(controller); }
  const CharacterGroundingReport& GroundingStatus() const override { return *grounding_; }
  const CharacterGroundingReport& LastGroundingStatus() const override { return *lastGrounding_; }
  Vector3 Velocity() const override { return *velocity_; }
  Vector3 CharacterUp() const override;
  Vector3 TransientPosition() const override { return *position_; }
  Quaternion TransientRotation() const override { return *rotation_; }
  void SetTransientPosition(const Vector3& position) override;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                              bool bypassInterpolation = true) override;
  Vector3 GetDirectionTangentToSurface(const Vector3& direction, const Vector3& surfaceNormal) const override;
  Ref<CapsuleCollider> Capsule() const override { return capsule_; }
  float CapsuleRadius() const override;
  float CapsuleHeight() const override;
  float CapsuleYOffset() const override;
  bool enabled() const override { return Behaviour::enabled(); }
  void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
  bool Interpolate() const override { return interpolate_; }
  void SetInterpolate(bool value) override { interpolate_ = value; }
  void Simulate(float deltaTime) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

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
  void WriteTransform();
  bool AdoptTransform();

  Ref<ICharacterController> controller_;
  Ref<CapsuleCollider> capsule_;
  bool interpolate_ = true;

  NonSerialized<Vector3> position_;
  NonSerialized<Quaternion> rotation_{Quaternion::identity()};
  NonSerialized<Vector3> velocity_;
  NonSerialized<CharacterGroundingReport> grounding_;
  NonSerialized<CharacterGroundingReport> lastGrounding_;
  NonSerialized<bool> poseKnown_{false};
  NonSerialized<Vector3> writtenPosition_;
  NonSerialized<Quaternion> writtenRotation_{Quaternion::identity()};
  NonSerialized<unsigned> collidableLayers_{~0u};
  NonSerialized<MotorSystem*> system_{nullptr};
};

}  // namespace engine
