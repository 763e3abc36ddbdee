#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/FunctionRef.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Geometry.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
class PhysicsWorldImpl;
}

// The physics world of one Context: made on first use, it joins the frame loop through the Context's hooks
// ("physics.frame" at the start of the frame, "physics.sync" before the motors, "physics.simulate" after
// FixedUpdate, "physics.triggers" after that).
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current Context's world.
  static PhysicsWorld& Current();

  // What a motor or query sees of one collider in the world; the shape is valid during the visit.
  struct Candidate {
    Collider* collider = nullptr;
    const geom::Shape* shape = nullptr;
    int layer = 0;
    bool isTrigger = false;
    bool onDynamicBody = false;  // moved by the simulation, not by its transform
  };
  using Visit = FunctionRef<void(const Candidate&)>;

  // Colliders in the world whose boxes meet the box, or the box swept from `from` to `to`: those on the layers of
  // `layers`, triggers among them only when asked. Layer by layer, in an order that depends only on what the world
  // holds.
  void ForEachInBox(const Vector3& min, const Vector3& max, Visit visit, std::uint32_t layers = ~0u,
                    bool triggers = true);
  void ForEachAlongSweep(const Vector3& from, const Vector3& to, const Vector3& halfExtents, Visit visit,
                         std::uint32_t layers = ~0u, bool triggers = true);
  // After an owner has written its object's transform, so that later queries in the same step see it.
  void SyncCollider(Collider& collider);
  // The layers the layer matrix lets collide with `layer`; all of them for a layer out of range, which ignores none.
  std::uint32_t CollidingLayers(int layer) const;

  // Frame-loop steps, also callable by tests.
  void SyncTransforms();
  void Simulate(float dt);
  void UpdateTriggers();

  physics_detail::PhysicsWorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
