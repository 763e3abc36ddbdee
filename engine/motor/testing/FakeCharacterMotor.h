#pragma once

#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/motor/CharacterMotorBase.h"

namespace engine {

// Stand-in motor for unit tests of game code: steps like the real one and makes the same controller calls, but
// its grounding is whatever `Grounding` says and it moves by velocity times the step, through everything.
class FakeCharacterMotor final : public CharacterMotorBase {
  ENGINE_TYPE(FakeCharacterMotor, "Engine.FakeCharacterMotor", CharacterMotorBase)

 public:
  FakeCharacterMotor() = default;
  FakeCharacterMotor(const FakeCharacterMotor& other) = default;

  // Reported by every step from the next one on; standing on flat ground by default.
  CharacterGroundingReport Grounding{true, true, Vector3::up(), Vector3::zero(), Ref<Collider>()};
  // Used when the object has no CapsuleCollider.
  float FakeCapsuleRadius = 0.5f;
  float FakeCapsuleHeight = 2.0f;
  float FakeCapsuleYOffset = 1.0f;
  // Steps taken.
  int StepCount() const { return *steps_; }

  Ref<CapsuleCollider> Capsule() const override;
  float CapsuleRadius() const override;
  float CapsuleHeight() const override;
  float CapsuleYOffset() const override;
  void Simulate(float deltaTime) override;

 private:
  NonSerialized<int> steps_{0};
};

}  // namespace engine
