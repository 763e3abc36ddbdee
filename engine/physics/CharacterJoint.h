#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointState;
class PhysicsWorldImpl;
}  // namespace physics_detail

// Ball joint with twist and swing limits between the body on this object and `connectedBody` (or the world when
// that is null), as ragdoll limbs use. The joint is made when both bodies are simulated, holding them as they were
// placed at that moment; later changes to its settings apply when it is made again.
class CharacterJoint final : public Component {
  ENGINE_TYPE(CharacterJoint, "Engine.CharacterJoint", Component)

 public:
  CharacterJoint();
  CharacterJoint(const CharacterJoint& other);
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody() const { return connectedBody_; }
  void SetConnectedBody(Ref<Rigidbody> body);

  // In this object's space.
  Vector3 anchor = Vector3::zero();
  Vector3 axis = Vector3::right();     // twist axis
  Vector3 swingAxis = Vector3::up();
  // Degrees: twist about `axis`, swing about `swingAxis` (swing1) and the axis normal to both (swing2).
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;
  // Whether the two joined bodies collide with each other.
  bool enableCollision = false;

 private:
  friend class physics_detail::PhysicsWorldImpl;

  Ref<Rigidbody> connectedBody_;
  NonSerialized<std::unique_ptr<physics_detail::JointState>> state_;
};

}  // namespace engine
