/*
 * Holds a motor's pose and velocity between the object's transform and the simulation step, and
 * keeps the motor registered with the MotorSystem from construction to destruction. A step takes
 * in the transform with AdoptTransform, asks the controller through UpdateRotationAndVelocity, and
 * ends with WriteTransform. The pose read back after each write is what the next AdoptTransform
 * compares against to notice a move from outside.
 */
#include "engine/motor/CharacterMotorBase.h"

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
// The dot product is the squared length, so the length must exceed 1e-6; an all-zero quaternion
// fails, but unit length is not required.
bool ValidRotation(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         Quaternion::Dot(q, q) > 1e-12f;
}
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

CharacterMotorBase::CharacterMotorBase() {
  // Keeps the address of the system pointer, not its value, so the destructor can see that it has
  // become null and skip Remove.
  system_ = &MotorSystem::Current();
  (*system_)->Add(*this, *this);
}

// A copy takes over the controller and the interpolation flag only. Its poseKnown_ starts false,
// so its first AdoptTransform takes any valid transform pose.
CharacterMotorBase::CharacterMotorBase(const CharacterMotorBase& other)
    : Behaviour(other), ICharacterMotor(other), controller_(other.controller_), interpolate_(other.interpolate_) {
  system_ = &MotorSystem::Current();
  (*system_)->Add(*this, *this);
}

CharacterMotorBase::~CharacterMotorBase() {
  if (*system_ != nullptr) (*system_)->Remove(*this);
}

void CharacterMotorBase::Awake() {
  const Transform& t = transform();
  position_ = t.position();
  rotation_ = t.rotation();
  writtenPosition_ = *position_;
  writtenRotation_ = *rotation_;
  poseKnown_ = true;
}

void CharacterMotorBase::OnEnable() {
  if (CapsuleCollider* c = Capsule().TryGet()) c->SetEnabled(true);
}

void CharacterMotorBase::OnDisable() {
  if (CapsuleCollider* c = Capsule().TryGet()) c->SetEnabled(false);
}

Vector3 CharacterMotorBase::GetDirectionTangentToSurface(const Vector3& direction,
                                                         const Vector3& surfaceNormal) const {
  // The inner product is the sideways axis, so the result climbs or descends without turning
  // aside: direction (1, 0, 0) on a 45 degree slope with normal (-0.71, 0.71, 0) gives (0.71,
  // 0.71, 0).
  return Vector3::Cross(surfaceNormal, Vector3::Cross(direction, CharacterUp())).normalized();
}

void CharacterMotorBase::SetTransientPosition(const Vector3& position) {
  if (!Finite(position)) {
    Log::Error("{0}: refused a non-finite position for '{1}'", TypeName(), name());
    return;
  }
  // The transform is not touched here. A position set between steps survives AdoptTransform as
  // long as the transform still holds the last written pose.
  position_ = position;
}

void CharacterMotorBase::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                                                bool /*bypassInterpolation*/) {
  if (!Finite(position) || !ValidRotation(rotation)) {
    Log::Error("{0}: refused a non-finite pose for '{1}'", TypeName(), name());
    return;
  }
  position_ = position;
  rotation_ = rotation;
  poseKnown_ = true;
  WriteTransform();
}

bool CharacterMotorBase::AdoptTransform() {
  const Transform& t = transform();
  const Vector3 p = t.position();
  const Quaternion q = t.rotation();
  if (!Finite(p) || !ValidRotation(q)) return false;
  if (!*poseKnown_ || !Same(p, *writtenPosition_) || !Same(q, *writtenRotation_)) {
    // Something else moved the object between steps: carry on from there.
    position_ = p;
    rotation_ = q;
    poseKnown_ = true;
  }
  return true;
}

void CharacterMotorBase::UpdateRotationAndVelocity(float deltaTime) {
  Quaternion q = *rotation_;
  if (ICharacterController* c = controller_.TryGet()) c->UpdateRotation(q, deltaTime);
  if (ValidRotation(q)) {
    // Stored before UpdateVelocity is asked, so a controller that reads CharacterUp there already
    // gets the new rotation.
    rotation_ = q;
  } else {
    Log::Error("{0}: refused a non-finite rotation for '{1}'", TypeName(), name());
  }
  Vector3 v = *velocity_;
  if (ICharacterController* c = controller_.TryGet()) c->UpdateVelocity(v, deltaTime);
  if (Finite(v)) {
    velocity_ = v.magnitude() < MinVelocityMagnitude ? Vector3::zero() : v;
  } else {
    Log::Error("{0}: refused a non-finite velocity for '{1}'", TypeName(), name());
  }
}

void CharacterMotorBase::WriteTransform() {
  Transform& t = transform();
  t.SetPositionAndRotation(*position_, *rotation_);
  // Read back instead of copied from position_, so the exact comparison in AdoptTransform is not
  // misled by rounding inside the transform.
  writtenPosition_ = t.position();
  writtenRotation_ = t.rotation();
  if (CapsuleCollider* c = Capsule().TryGet()) PhysicsWorld::Current().SyncCollider(*c);
}

}  // namespace engine
