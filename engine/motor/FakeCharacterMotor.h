#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/motor/ICharacterMotor.h"

namespace engine {

class MotorSystem;

// Stand-in motor for unit tests of game code: steps like the real one and makes the same controller calls, but
// its grounding is whatever `Grounding` says and it moves by velocity times the step, through everything.
class FakeCharacterMotor final : public Behaviour, public ICharacterMotor {
  ENGINE_TYPE(FakeCharacterMotor, "Engine.FakeCharacterMotor", Behaviour)

 public:
  static constexpr float MinVelocityMagnitude = 0.01f;

  FakeCharacterMotor();
  FakeCharacterMotor(const FakeCharacterMotor& other);
  ~FakeCharacterMotor() override;

  // Reported by every step from the next one on; standing on flat ground by default.
  CharacterGroundingReport Grounding{true, true, Vector3::up(), Vector3::zero(), Ref<Collider>()};
  // Used when the object has no CapsuleCollider.
  float FakeCapsuleRadius = 0.5f;
  float FakeCapsuleHeight = 2.0f;
  float FakeCapsuleYOffset = 1.0f;
  // Steps taken.
  int StepCount() const { return *steps_; }

  Ref<ICharacterController> CharacterController() const override { return controller_; }
  void SetCharacterController(Ref<ICharacterController> controller) override { controller_ = std::move(controller); }
  const CharacterGroundingReport& GroundingStatus() const override { return *grounding_; }
  const CharacterGroundingReport& LastGroundingStatus() const override { return *lastGrounding_; }
  Vector3 Velocity() const override { return *velocity_; }
  Vector3 CharacterUp() const override { return *rotation_ * Vector3::up(); }
  Vector3 TransientPosition() const override { return *position_; }
  Quaternion TransientRotation() const override { return *rotation_; }
  void SetTransientPosition(const Vector3& position) override;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                              bool bypassInterpolation = true) override;
  Vector3 GetDirectionTangentToSurface(const Vector3& direction, const Vector3& surfaceNormal) const override;
  Ref<CapsuleCollider> Capsule() const override;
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
  void WriteTransform();

  Ref<ICharacterController> controller_;
  bool interpolate_ = true;
  NonSerialized<Vector3> position_;
  NonSerialized<Quaternion> rotation_{Quaternion::identity()};
  NonSerialized<Vector3> velocity_;
  NonSerialized<CharacterGroundingReport> grounding_;
  NonSerialized<CharacterGroundingReport> lastGrounding_;
  NonSerialized<Vector3> writtenPosition_;
  NonSerialized<Quaternion> writtenRotation_{Quaternion::identity()};
  NonSerialized<bool> poseKnown_{false};
  NonSerialized<int> steps_{0};
  NonSerialized<MotorSystem*> system_{nullptr};
};

}  // namespace engine
