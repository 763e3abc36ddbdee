/*
 * Steps a motor without any collision queries, so that a controller can be driven with grounding
 * chosen by the caller. Simulate picks up outside moves of the transform, runs the controller
 * callbacks in order, moves by velocity times time and writes the pose back. The written pose is
 * remembered so that the next step can tell an outside move from its own. Non-finite values from
 * callers or the controller are refused, and the last good ones stay.
 */
#include "engine/motor/FakeCharacterMotor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/motor/MotorSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool ValidRotation(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         Quaternion::Dot(q, q) > 1e-12f;
}
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

FakeCharacterMotor::FakeCharacterMotor() {
  // Holds the address of the system pointer, so the destructor reads its current value and skips
  // Remove once it is null.
  system_ = &MotorSystem::Current();
  (*system_)->Add(*this, *this);
}

// Copies the configured grounding, fallback capsule sizes, controller and interpolation flag.
// Pose, velocity, reported grounding and step count start afresh, and the copy registers as a
// motor of its own.
FakeCharacterMotor::FakeCharacterMotor(const FakeCharacterMotor& other)
    : Behaviour(other),
      ICharacterMotor(other),
      Grounding(other.Grounding),
      FakeCapsuleRadius(other.FakeCapsuleRadius),
      FakeCapsuleHeight(other.FakeCapsuleHeight),
      FakeCapsuleYOffset(other.FakeCapsuleYOffset),
      controller_(other.controller_),
      interpolate_(other.interpolate_) {
  system_ = &MotorSystem::Current();
  (*system_)->Add(*this, *this);
}

FakeCharacterMotor::~FakeCharacterMotor() {
  if (*system_ != nullptr) (*system_)->Remove(*this);
}

void FakeCharacterMotor::Awake() {
  position_ = transform().position();
  rotation_ = transform().rotation();
  writtenPosition_ = *position_;
  writtenRotation_ = *rotation_;
  poseKnown_ = true;
}

void FakeCharacterMotor::OnEnable() {
  if (Ref<CapsuleCollider> c = Capsule()) c->SetEnabled(true);
}

void FakeCharacterMotor::OnDisable() {
  if (Ref<CapsuleCollider> c = Capsule()) c->SetEnabled(false);
}

// Looked up on every call instead of cached, so a capsule added or removed later changes the sizes
// reported below.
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

Vector3 FakeCharacterMotor::GetDirectionTangentToSurface(const Vector3& direction,
                                                         const Vector3& surfaceNormal) const {
  // On flat ground this returns the horizontal heading: direction (1, 0, 0) with up and normal (0,
  // 1, 0) gives (0, 0, 1) for the inner product and (1, 0, 0) for the result. A direction parallel
  // to up has a zero inner product and so no tangent.
  return Vector3::Cross(surfaceNormal, Vector3::Cross(direction, CharacterUp())).normalized();
}

void FakeCharacterMotor::SetTransientPosition(const Vector3& position) {
  if (!Finite(position)) {
    Log::Error("FakeCharacterMotor: refused a non-finite position for '{0}'", name());
    return;
  }
  position_ = position;
}

void FakeCharacterMotor::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                                                bool /*bypassInterpolation*/) {
  if (!Finite(position) || !ValidRotation(rotation)) {
    Log::Error("FakeCharacterMotor: refused a non-finite pose for '{0}'", name());
    return;
  }
  position_ = position;
  rotation_ = rotation;
  poseKnown_ = true;
  // Writing at once also records the pose as the motor's own, so the next step does not take it
  // for an outside move.
  WriteTransform();
}

void FakeCharacterMotor::WriteTransform() {
  Transform& t = transform();
  t.SetPositionAndRotation(*position_, *rotation_);
  writtenPosition_ = t.position();
  writtenRotation_ = t.rotation();
  if (Ref<CapsuleCollider> c = Capsule()) PhysicsWorld::Current().SyncCollider(*c);
}

void FakeCharacterMotor::Simulate(float deltaTime) {
  // The negated comparison also catches NaN. A refused call does not count as a step and calls no
  // controller.
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  const Transform& t = transform();
  if (!*poseKnown_ || !Same(t.position(), *writtenPosition_) || !Same(t.rotation(), *writtenRotation_)) {
    // An invalid transform pose is passed over; the motor carries on from its own pose, which
    // WriteTransform puts back at the end of the step.
    if (Finite(t.position()) && ValidRotation(t.rotation())) {
      position_ = t.position();
      rotation_ = t.rotation();
      poseKnown_ = true;
    }
  }
  ++*steps_;
  // The controller is fetched again before each callback, so one that replaces it hands the rest
  // of the step to the new controller.
  if (ICharacterController* c = controller_.TryGet()) c->BeforeCharacterUpdate(deltaTime);
  // Saved before it is overwritten, so the controller can compare both reports and detect a
  // landing or a take-off. Grounding is read after BeforeCharacterUpdate, so a change made there
  // counts in this step.
  lastGrounding_ = *grounding_;
  grounding_ = Grounding;
  if (ICharacterController* c = controller_.TryGet()) c->PostGroundingUpdate(deltaTime);
  Quaternion q = *rotation_;
  if (ICharacterController* c = controller_.TryGet()) c->UpdateRotation(q, deltaTime);
  if (ValidRotation(q)) {
    rotation_ = q;
  } else {
    Log::Error("FakeCharacterMotor: refused a non-finite rotation for '{0}'", name());
  }
  Vector3 v = *velocity_;
  if (ICharacterController* c = controller_.TryGet()) c->UpdateVelocity(v, deltaTime);
  if (Finite(v)) {
    // A speed of 0.006 is below the limit of 0.01 and becomes exactly zero, so tiny leftovers do
    // not make the character creep.
    velocity_ = v.magnitude() < MinVelocityMagnitude ? Vector3::zero() : v;
  } else {
    Log::Error("FakeCharacterMotor: refused a non-finite velocity for '{0}'", name());
  }
  // Starts from the current position_, so a SetTransientPosition made in a callback is kept.
  // Velocity (2, 0, 0) over 0.02 seconds adds 0.04 along x.
  position_ = *position_ + *velocity_ * deltaTime;
  if (ICharacterController* c = controller_.TryGet()) c->AfterCharacterUpdate(deltaTime);
  // Comes after AfterCharacterUpdate so that a position set in that callback still reaches the
  // transform in this step.
  WriteTransform();
}

}  // namespace engine
