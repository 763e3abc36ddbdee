/*
 * Ties a joint component's lifetime to its registration with the physics world. Constructors
 * register it, the destructor takes it out again, and changing the connected body does both in
 * turn.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

CharacterJoint::CharacterJoint() { physics_detail::PhysicsWorldImpl::Current().Register(*this); }

// The settings are copied but state_ is not, so the copy registers as a joint of its own.
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Component(other),
      anchor(other.anchor),
      axis(other.axis),
      swingAxis(other.swingAxis),
      lowTwistLimit(other.lowTwistLimit),
      highTwistLimit(other.highTwistLimit),
      swing1Limit(other.swing1Limit),
      swing2Limit(other.swing2Limit),
      enableCollision(other.enableCollision),
      connectedBody_(other.connectedBody_) {
  physics_detail::PhysicsWorldImpl::Current().Register(*this);
}

CharacterJoint::~CharacterJoint() {
  if (state_->get() != nullptr && (*state_)->world != nullptr) (*state_)->world->Unregister(*this);
}

void CharacterJoint::SetConnectedBody(Ref<Rigidbody> body) {
  connectedBody_ = std::move(body);
  // With no state or world yet, storing the reference is enough.
  if (auto* s = state_->get(); s != nullptr && s->world != nullptr) {
    // Made again, with frames taken from the new pair as it stands.
    physics_detail::PhysicsWorldImpl* world = s->world;
    // The world is held in a local, so the second call does not depend on s after this one.
    world->Unregister(*this);
    world->Register(*this);
  }
}

}  // namespace engine
