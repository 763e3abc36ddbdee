#pragma once

// The weapon states the character controller tells apart or queues.
enum class PlayerWeaponState { Other, InActive, Idle, Aiming, QueuedShot, Shooting, Reloading };

// What the character controller needs of a weapon (an InventoryItem that fires): its state, whether it may fire or
// queue a shot, and queueing one of its states. The weapon controller implements it.
class IPlayerWeapon {
 public:
  virtual ~IPlayerWeapon() = default;

  virtual PlayerWeaponState CurrentWeaponState() = 0;
  virtual bool CanFireNow() = 0;
  virtual bool CanQueueFire() = 0;
  virtual bool PassedBlockedStates() = 0;
  // Queues the weapon's own state of that kind; Other is ignored.
  virtual void QueueWeaponState(PlayerWeaponState state) = 0;
};
