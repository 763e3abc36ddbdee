/*
 * Makes a weapon's state objects on demand and hands out the same one on every later request.
 */
#include "combat/weapons/WeaponStatesFactory.h"

#include "combat/weapons/WeaponController.h"

namespace {

// The empty slot is the sign that a state was not made yet. Slot and caller share ownership, so a
// state held by a running shoot sequence outlives the factory.
template<class S>
std::shared_ptr<S> Cached(std::shared_ptr<S>& slot, const engine::Ref<WeaponController>& ctx) {
  if (!slot) slot = std::make_shared<S>(ctx);
  return slot;
}

}  // namespace

std::shared_ptr<WeaponState_InActive> WeaponStatesFactory::InActive() { return Cached(_inActiveState, _ctx); }
std::shared_ptr<WeaponState_Switching> WeaponStatesFactory::Switching() { return Cached(_switchingState, _ctx); }
std::shared_ptr<WeaponState_Idle> WeaponStatesFactory::Idle() { return Cached(_idleState, _ctx); }
std::shared_ptr<WeaponState_Reloading> WeaponStatesFactory::Reloading() { return Cached(_reloadingState, _ctx); }
std::shared_ptr<WeaponState_Aiming> WeaponStatesFactory::Aiming() { return Cached(_aimingState, _ctx); }
std::shared_ptr<WeaponState_QueuedShot> WeaponStatesFactory::QueuedShot() { return Cached(_queuedShotState, _ctx); }
// The first call also fixes the muzzle's rest pose, which the constructor reads.
std::shared_ptr<WeaponState_Shooting> WeaponStatesFactory::Shooting() { return Cached(_shootingState, _ctx); }
