#pragma once

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/motor/ICharacterMotor.h"

namespace engine {

class MotorSystem;

// What every motor keeps the same way: its place among the stepped motors, its controller, and the pose worked out
// in a step with the velocity and grounding that go with it. The pose goes back to the transform (and the capsule
// is synced) whenever it is written; between steps the transform's pose is taken over only when something else has
// moved the object since.
class CharacterMotorBase : public Behaviour, public ICharacterMotor {
  ENGINE_TYPE_INFO(CharacterMotorBase, "Engine.CharacterMotorBase", Behaviour)

 public:
  static constexpr float MinVelocityMagnitude = 0.01f;

  ~CharacterMotorBase() override;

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
  bool enabled() const override { return Behaviour::enabled(); }
  void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
  bool Interpolate() const override { return interpolate_; }
  void SetInterpolate(bool value) override { interpolate_ = value; }

  // The pose starts as the transform's.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  CharacterMotorBase();
  CharacterMotorBase(const CharacterMotorBase& other);

  // Takes over the transform's pose when something else has moved the object since the last write. False, keeping
  // the motor's pose, when the transform's pose is not finite.
  bool AdoptTransform();
  // Asks the controller for this step's rotation and velocity; non-finite answers are refused with an error log and
  // a velocity shorter than MinVelocityMagnitude is rest, exactly zero.
  void UpdateRotationAndVelocity(float deltaTime);
  // The pose onto the transform, then the capsule synced to it.
  void WriteTransform();

  Ref<ICharacterController> controller_;
  NonSerialized<Vector3> position_;
  NonSerialized<Quaternion> rotation_{Quaternion::identity()};
  NonSerialized<Vector3> velocity_;
  NonSerialized<CharacterGroundingReport> grounding_;
  NonSerialized<CharacterGroundingReport> lastGrounding_;

 private:
  bool interpolate_ = true;
  NonSerialized<bool> poseKnown_{false};
  NonSerialized<Vector3> writtenPosition_;
  NonSerialized<Quaternion> writtenRotation_{Quaternion::identity()};
  NonSerialized<MotorSystem*> system_{nullptr};
};

}  // namespace engine
