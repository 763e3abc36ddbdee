/*
 * Runs the Context's motors from a fixed-step hook that lives as long as this object. Each step
 * walks a snapshot of the list, so a controller may add or remove motors while it runs. The life
 * watch taken on adding tells whether an entry's raw pointers may still be used.
 */
#include "engine/motor/MotorSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

PerContext<MotorSystem> gMotors;

}  // namespace

MotorSystem::MotorSystem() : ctx_(&Context::Current()) {
  // The world's own sync runs before the motors: make sure it exists.
  PhysicsWorld::Current();
  ctx_->Hooks().Add(FramePhase::FixedMotors, "motor.step", [this] { Step(Time::fixedDeltaTime()); });
}

MotorSystem::~MotorSystem() { ctx_->Hooks().Remove("motor.step"); }

MotorSystem& MotorSystem::Current() { return gMotors.Get(); }

void MotorSystem::Add(ICharacterMotor& motor, Behaviour& owner) {
  motors_.push_back({&motor, &owner, owner.Watch()});
}

void MotorSystem::Remove(const ICharacterMotor& motor) {
  motors_.erase(std::remove_if(motors_.begin(), motors_.end(), [&](const Entry& e) { return e.motor == &motor; }),
                motors_.end());
}

void MotorSystem::Step(float deltaTime) {
  SnapshotBuffer<Entry>::Lease snapshot(snapshot_, motors_);
  for (const Entry& e : *snapshot) {
    // Must come before the owner is touched: an earlier motor in this same step may have destroyed
    // it.
    if (e.life.expired()) continue;
    Behaviour* owner = e.owner;
    // Template objects keep their active flags but never run.
    if (!owner->isActiveAndEnabled() || owner->gameObject().IsTemplate()) continue;
    // Caught per motor, so that one throwing controller costs only its own step.
    try {
      e.motor->Simulate(deltaTime);
    } catch (const std::exception& ex) {
      Log::Exception(ex);
    }
  }
}

}  // namespace engine
