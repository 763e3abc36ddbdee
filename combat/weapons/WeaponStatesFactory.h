/*
 * Declares the per-weapon store through which states name each other as transition targets and
 * borrow each other's updates.
 */
#pragma once

#include <memory>
#include <utility>

#include "combat/weapons/WeaponStates.h"
#include "engine/core/Ref.h"

class WeaponController;

// The one set of state objects of one weapon, each made on first use.
class WeaponStatesFactory {
 public:
  explicit WeaponStatesFactory(engine::Ref<WeaponController> ctx) : _ctx(std::move(ctx)) {}

  // Returns the concrete type, so callers can reach members outside the base class, as the shoot
  // sequence does with Shooting.
  std::shared_ptr<WeaponState_InActive> InActive();
  std::shared_ptr<WeaponState_Switching> Switching();
  std::shared_ptr<WeaponState_Idle> Idle();
  std::shared_ptr<WeaponState_Reloading> Reloading();
  std::shared_ptr<WeaponState_Aiming> Aiming();
  std::shared_ptr<WeaponState_QueuedShot> QueuedShot();
  std::shared_ptr<WeaponState_Shooting> Shooting();

 private:
  engine::Ref<WeaponController> _ctx;
  // Null until first requested, then kept for the factory's lifetime, which preserves a state's
  // fields between visits.
  std::shared_ptr<WeaponState_InActive> _inActiveState;
  std::shared_ptr<WeaponState_Switching> _switchingState;
  std::shared_ptr<WeaponState_Idle> _idleState;
  std::shared_ptr<WeaponState_Reloading> _reloadingState;
  std::shared_ptr<WeaponState_Aiming> _aimingState;
  std::shared_ptr<WeaponState_QueuedShot> _queuedShotState;
  std::shared_ptr<WeaponState_Shooting> _shootingState;
};
