/*
 * Joins the physics implementation of one Context to its frame loop and forwards the public calls
 * to it. Construction registers four hooks: a collider sync at the start of the frame and another
 * before the motors, then the simulation, then the trigger pass; destruction takes them away
 * again. All state sits in the implementation object, so a step called directly does the same work
 * as the one run by its hook.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

PerContext<PhysicsWorld> gWorld;

}  // namespace

// The implementation is created first because the hooks are reached through the Context it holds.
// Each hook captures `this`, so it must not outlive this object; the class is not copyable, and
// the destructor removes the hooks.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::PhysicsWorldImpl>(Context::Current())) {
  FrameHooks& hooks = impl_->ctx.Hooks();
  // What moved since the last frame is seen by this frame's queries.
  hooks.Add(FramePhase::Input, "physics.frame", [this] { impl_->SyncColliders(); });
  // Motors sweep against colliders where their transforms put them.
  hooks.Add(FramePhase::FixedMotors, "physics.sync", [this] { impl_->SyncColliders(); }, -100);
  // The step length is read when the hook runs, so a changed fixedDeltaTime counts from the next
  // step.
  hooks.Add(FramePhase::FixedSimulate, "physics.simulate", [this] { impl_->Simulate(Time::fixedDeltaTime()); });
  hooks.Add(FramePhase::FixedTriggers, "physics.triggers", [this] { impl_->UpdateTriggers(); });
}

// The names must match those given in the constructor. Removal runs in the destructor body, while
// impl_ still exists, since members are destroyed only after the body ends.
PhysicsWorld::~PhysicsWorld() {
  FrameHooks& hooks = impl_->ctx.Hooks();
  hooks.Remove("physics.frame");
  hooks.Remove("physics.sync");
  hooks.Remove("physics.simulate");
  hooks.Remove("physics.triggers");
}

PhysicsWorld& PhysicsWorld::Current() { return gWorld.Get(); }

void PhysicsWorld::ForEachInBox(const Vector3& min, const Vector3& max, Visit visit, std::uint32_t layers,
                                bool triggers) {
  impl_->ForEachInBox(min, max, layers, triggers, visit);
}

void PhysicsWorld::ForEachAlongSweep(const Vector3& from, const Vector3& to, const Vector3& halfExtents, Visit visit,
                                     std::uint32_t layers, bool triggers) {
  impl_->ForEachAlongSweep(from, to, halfExtents, layers, triggers, visit);
}

// A collider for which the implementation has no state is skipped.
void PhysicsWorld::SyncCollider(Collider& collider) {
  if (auto* s = impl_->StateOf(collider)) impl_->SyncOne(*s, false);
}

std::uint32_t PhysicsWorld::CollidingLayers(int layer) const { return impl_->CollidingLayers(layer); }

void PhysicsWorld::SyncTransforms() { impl_->SyncColliders(); }
void PhysicsWorld::Simulate(float dt) { impl_->Simulate(dt); }
void PhysicsWorld::UpdateTriggers() { impl_->UpdateTriggers(); }

namespace physics_detail {

PhysicsWorldImpl& PhysicsWorldImpl::Current() { return PhysicsWorld::Current().Impl(); }

}  // namespace physics_detail
}  // namespace engine
