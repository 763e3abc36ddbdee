#pragma once

#include "app/ordering/OrderableBehaviour.h"
#include "combat/match/IHealth.h"
#include "combat/player/IPlayerWeaponRelay.h"
#include "combat/projectiles/IProjectile.h"
#include "combat/weapons/WeaponStateBase.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class InventoryItem;
class PlayerInventoryController;
class WeaponController;

// Turns the inventory's equip notices, the state changes of the active weapon and of the utility, and this
// character's projectile hits into named events for this player.
class PlayerWeaponEventsWrapper : public OrderableBehaviour, public IPlayerWeaponRelay {
  ENGINE_TYPE(PlayerWeaponEventsWrapper, "Tarnvale.Gameplay.PlayerWeaponEventsWrapper", OrderableBehaviour)

 public:
  using WeaponEvent = engine::Event<engine::Ref<WeaponController>>;
  // (weapon, start origin, start direction)
  using ShootEvent = engine::Event<engine::Ref<WeaponController>, engine::Vector3, engine::Vector3>;
  using HitEvent = engine::Event<engine::Ref<IProjectile>, engine::Ref<IHealth>, engine::RaycastHit>;

  PlayerWeaponEventsWrapper() = default;

  WeaponEvent OnWeaponEquipped;
  WeaponEvent OnUtilityEquipped;
  WeaponEvent OnWeaponUnequipped;
  ShootEvent OnWeaponShoot;
  ShootEvent OnUtilityShoot;
  HitEvent OnWeaponHit;
  engine::Event<> OnUseUtilityPerformed;
  engine::Event<> OnWeaponSwitchPerformed;
  engine::Event<> OnWeaponBecameInActive;
  engine::Event<> OnUtilityBecameInActive;
  engine::Event<> OnAimPerformed;
  engine::Event<> OnUtilityAimPerformed;
  engine::Event<> OnReloadPerformed;
  engine::Event<> OnReloadFinished;

  // Set in the template.
  engine::Ref<PlayerInventoryController> PlayerInventory;
  engine::NonSerialized<engine::Ref<WeaponController>> CurrentActiveWeapon;
  engine::NonSerialized<engine::Ref<WeaponController>> CurrentActiveUtility;

  // IPlayerWeaponRelay
  WeaponSharedSettings* ActiveWeaponSettings() override;

  void OrderedAwake() override;
  void OrderedOnDestroy() override;

 private:
  void Inventory_OnItemEquipped(engine::Ref<InventoryItem> item);
  void Inventory_OnUtilityEquipped(engine::Ref<InventoryItem> item);
  void Inventory_OnItemUnequipped(engine::Ref<InventoryItem> item);
  void Weapon_OnStateChanged(WeaponStatePtr from, WeaponStatePtr to);
  void Utility_OnStateChanged(WeaponStatePtr from, WeaponStatePtr to);
  // Every character's relay hears every hit: it reads the arguments in place.
  void ProjectileMotor_OnProjectileHit(const engine::Ref<IProjectile>& projectile, const engine::Ref<IHealth>& health,
                                       const engine::RaycastHit& hit);
};
