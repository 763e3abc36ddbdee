/*
 * Checks and stores a body's settings, and routes motion requests either to the Bullet body or to
 * the state kept for it. Setters refuse bad values first, then change the field, then tell the
 * world that owns the state. Velocity and sleep calls act on the Bullet body while it is live;
 * otherwise they write the stored state, which the getters read while the body is out of the
 * world. Forces have no stored form and are dropped when there is no live body.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::IsFinite;
using physics_detail::ToBt;

namespace {

// Returns true when the caller must stop. It runs before any field is written, so a refused call
// leaves the body as it was.
bool Refuse(const Rigidbody& r, const char* what, bool ok) {
  if (ok) return false;
  Log::Error("Rigidbody: refused a non-finite or invalid {0} for '{1}'", what, r.name());
  return true;
}

// Null when there is no state. A non-null result therefore also proves that state_ can be
// dereferenced, which the else branches below rely on.
physics_detail::PhysicsWorldImpl* WorldOf(const NonSerialized<std::unique_ptr<BodyState>>& s) {
  return s->get() != nullptr ? (*s)->world : nullptr;
}

}  // namespace

Rigidbody::Rigidbody() { physics_detail::PhysicsWorldImpl::Current().Register(*this); }

// Only the settings are copied. The simulation state belongs to one body, so the copy registers
// for itself and does not take over the source's velocity or sleep state.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {
  physics_detail::PhysicsWorldImpl::Current().Register(*this);
}

Rigidbody::~Rigidbody() {
  if (auto* w = WorldOf(state_)) w->Unregister(*this);
}

// Zero is refused as well as negative values, because a body's response to a force divides by its
// mass.
void Rigidbody::SetMass(float value) {
  if (Refuse(*this, "mass", std::isfinite(value) && value > 0.0f)) return;
  mass_ = value;
  if (auto* w = WorldOf(state_)) w->BodyPropertiesChanged(*this);
}

void Rigidbody::SetDrag(float value) {
  if (Refuse(*this, "drag", std::isfinite(value) && value >= 0.0f)) return;
  drag_ = value;
  if (auto* w = WorldOf(state_)) w->BodyPropertiesChanged(*this);
}

void Rigidbody::SetAngularDrag(float value) {
  if (Refuse(*this, "angular drag", std::isfinite(value) && value >= 0.0f)) return;
  angularDrag_ = value;
  if (auto* w = WorldOf(state_)) w->BodyPropertiesChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  if (auto* w = WorldOf(state_)) w->BodyPropertiesChanged(*this);
}

// Setting the same value again returns early, so BodyKinematicChanged runs only on a real switch.
void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (auto* w = WorldOf(state_)) w->BodyKinematicChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  constraints_ = value;
  if (auto* w = WorldOf(state_)) w->BodyPropertiesChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  const BodyState* b = state_->get();
  if (b == nullptr) return Vector3::zero();
  if (b->inWorld) return FromBt(b->body->getLinearVelocity());
  return b->velocity;
}

// On a live kinematic body the call does nothing, and the stored velocity is not changed either.
// Without a live body the value is kept in the state.
void Rigidbody::SetVelocity(const Vector3& value) {
  if (Refuse(*this, "velocity", IsFinite(value))) return;
  auto* w = WorldOf(state_);
  if (w == nullptr) return;
  if (BodyState* b = w->LiveBody(*this)) {
    if (isKinematic_) return;
    // Bullet's setter does not apply the linear factor, so it is multiplied in here per axis: with
    // a factor of (1, 0, 1), a value of (2, 3, 4) becomes (2, 0, 4).
    b->body->setLinearVelocity(ToBt(value) * b->body->getLinearFactor());
    // Setting a velocity does not wake a Bullet body, and a sleeping one is not moved, so it is
    // activated explicitly.
    b->body->activate(true);
  } else {
    (*state_)->velocity = value;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  const BodyState* b = state_->get();
  if (b == nullptr) return Vector3::zero();
  if (b->inWorld) return FromBt(b->body->getAngularVelocity());
  return b->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (Refuse(*this, "angular velocity", IsFinite(value))) return;
  auto* w = WorldOf(state_);
  if (w == nullptr) return;
  if (BodyState* b = w->LiveBody(*this)) {
    if (isKinematic_) return;
    // The angular factor is applied by hand for the same reason as the linear one.
    b->body->setAngularVelocity(ToBt(value) * b->body->getAngularFactor());
    b->body->activate(true);
  } else {
    (*state_)->angularVelocity = value;
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (Refuse(*this, "force", IsFinite(force))) return;
  auto* w = WorldOf(state_);
  BodyState* b = w != nullptr ? w->LiveBody(*this) : nullptr;
  if (b == nullptr || isKinematic_) return;
  btRigidBody& body = *b->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's later division: an acceleration of 3 on a mass of
      // 2 becomes a force of 6, which again accelerates the body by 3.
      body.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Added straight to the velocity, so mass plays no part. The force and impulse calls apply
      // the linear factor themselves; this path has to do it.
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (Refuse(*this, "force", IsFinite(force) && IsFinite(position))) return;
  auto* w = WorldOf(state_);
  BodyState* b = w != nullptr ? w->LiveBody(*this) : nullptr;
  if (b == nullptr || isKinematic_) return;
  btRigidBody& body = *b->body;
  // Bullet takes the point of application as a world-axis offset from the centre of mass. A zero
  // offset gives no torque.
  const btVector3 rel = ToBt(position) - body.getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body.applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // An impulse of f times the mass changes the linear velocity by f, while the spin it adds
      // still depends on the offset and the body's inertia.
      body.applyImpulse(f * mass_, rel);
      break;
  }
  body.activate(true);
}

// Only records the target. A second call before it is used replaces the first.
void Rigidbody::MovePosition(const Vector3& position) {
  if (Refuse(*this, "position", IsFinite(position))) return;
  if (BodyState* b = state_->get()) {
    b->hasMovePosition = true;
    b->movePosition = position;
  }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  // A quaternion of zero length passes a finite check but cannot be normalized, hence the extra
  // test on its squared length.
  if (Refuse(*this, "rotation", IsFinite(rotation) && Quaternion::Dot(rotation, rotation) > 0.0f)) return;
  if (BodyState* b = state_->get()) {
    b->hasMoveRotation = true;
    b->moveRotation = rotation.normalized();
  }
}

void Rigidbody::Sleep() {
  auto* w = WorldOf(state_);
  if (w == nullptr) return;
  if (BodyState* b = w->LiveBody(*this)) {
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
    // Forced, because the plain setter leaves a body alone whose activation state disables
    // deactivation or simulation. Velocities and forces are cleared first so that nothing is left
    // over to act on waking.
    b->body->forceActivationState(ISLAND_SLEEPING);
  } else {
    (*state_)->wantSleep = true;
    (*state_)->velocity = Vector3::zero();
    (*state_)->angularVelocity = Vector3::zero();
  }
}

// Does not bring back the velocities that Sleep cleared.
void Rigidbody::WakeUp() {
  auto* w = WorldOf(state_);
  if (w == nullptr) return;
  if (BodyState* b = w->LiveBody(*this)) {
    b->body->activate(true);
  } else {
    (*state_)->wantSleep = false;
  }
}

bool Rigidbody::IsSleeping() const {
  const BodyState* b = state_->get();
  if (b == nullptr) return false;
  // Only a body actually asleep counts; one that merely wants to deactivate is still reported
  // awake.
  if (b->inWorld) return b->body->getActivationState() == ISLAND_SLEEPING;
  return b->wantSleep;
}

}  // namespace engine
