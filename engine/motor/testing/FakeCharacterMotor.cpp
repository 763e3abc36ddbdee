/*
 * Steps a motor without physics: it takes the transform, runs the controller callbacks around a
 * scripted grounding and a straight move, then writes the transform back. Capsule sizes come from
 * the object's collider when there is one, else from the Fake fields.
 */
#include "engine/motor/testing/FakeCharacterMotor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"

namespace engine {

Ref<CapsuleCollider> FakeCharacterMotor::Capsule() const { return GetComponent<CapsuleCollider>(); }

float FakeCharacterMotor::CapsuleRadius() const {
  Ref<CapsuleCollider> c = Capsule();
  return c ? c->radius() : FakeCapsuleRadius;
}
float FakeCharacterMotor::CapsuleHeight() const {
  Ref<CapsuleCollider> c = Capsule();
  return c ? c->height() : FakeCapsuleHeight;
}
float FakeCharacterMotor::CapsuleYOffset() const {
  Ref<CapsuleCollider> c = Capsule();
  return c ? c->center().y : FakeCapsuleYOffset;
}

void FakeCharacterMotor::Simulate(float deltaTime) {
  // The negated test also turns away NaN.
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  // A non-finite transform is left to the write at the end of the step.
  AdoptTransform();
  ++*steps_;
  if (ICharacterController* c = controller_.TryGet()) c->BeforeCharacterUpdate(deltaTime);
  // Saved before the overwrite below, so that PostGroundingUpdate can compare the old grounding
  // with the new.
  lastGrounding_ = *grounding_;
  grounding_ = Grounding;
  if (ICharacterController* c = controller_.TryGet()) c->PostGroundingUpdate(deltaTime);
  UpdateRotationAndVelocity(deltaTime);
  position_ = *position_ + *velocity_ * deltaTime;
  if (ICharacterController* c = controller_.TryGet()) c->AfterCharacterUpdate(deltaTime);
  WriteTransform();
}

}  // namespace engine
