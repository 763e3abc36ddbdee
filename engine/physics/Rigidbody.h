#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/NonSerialized.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace physics_detail {
struct BodyState;
class PhysicsWorldImpl;
}  // namespace physics_detail

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

// Simulates its object with the solid colliders on that object. Writes to the object's transform reach the body
// before the next step (a teleport that keeps the velocity); the simulated pose comes back to the transform after
// it. Non-finite inputs are refused with an error log and the body keeps its last valid state.
class Rigidbody final : public Component {
  ENGINE_TYPE(Rigidbody, "Engine.Rigidbody", Component)

 public:
  Rigidbody();
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float value);  // > 0
  float drag() const { return drag_; }
  void SetDrag(float value);  // >= 0
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);  // >= 0
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  // Moved only by its transform and MovePosition; pushes dynamic bodies, feels nothing.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  // Radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& value);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // Moves the body there in the next step (a kinematic body carries the velocity of the move into contacts).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

 private:
  friend class physics_detail::PhysicsWorldImpl;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  NonSerialized<std::unique_ptr<physics_detail::BodyState>> state_;
};

}  // namespace engine
