#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/items/InventoryItem.h"
#include "app/settings/WeaponSharedSettings.h"
#include "combat/player/IPlayerWeapon.h"
#include "combat/weapons/WeaponStateBase.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class PlayerController;
class PlayerInventoryController;
class WeaponStatesFactory;

// A firearm, a utility thrower or the deployed turret: an inventory item with a queued state machine, its
// ammunition, the width of its aim cone and the times of its last shot and reload. State changes asked for during a
// frame are made at the start of the weapon's next frame, in the order asked.
class WeaponController : public InventoryItem, public IPlayerWeapon {
  ENGINE_TYPE(WeaponController, "Tarnvale.Gameplay.WeaponController", InventoryItem)

 public:
  // Transitions made in one drain before the rest waits for the next frame: a state that keeps queueing itself
  // from its EnterState would otherwise never let the frame end.
  static constexpr int MaxTransitionsPerFrame = 64;

  WeaponController();
  WeaponController(const WeaponController& other);
  ~WeaponController() override;

  // (state left or null on the first transition, state entered); raised after the new state's EnterState.
  engine::Event<WeaponStatePtr, WeaponStatePtr> OnWeaponStateChanged;

  // Set in the template.
  engine::Ref<engine::Transform> MeshesRoot;
  engine::Ref<engine::Transform> MasterShootPoint;
  engine::Ref<engine::Transform> LeftHandIKPostion;
  engine::Ref<WeaponSharedSettings> SharedSettings;

  // Made at creation; throws before.
  WeaponStatesFactory& States() const;
  void States(std::shared_ptr<WeaponStatesFactory> value) { *_states = std::move(value); }
  WeaponStatePtr CurrentState() const { return *_currentState; }
  void CurrentState(WeaponStatePtr value) { *_currentState = std::move(value); }
  WeaponStatePtr LastState() const { return *_lastState; }
  void LastState(WeaponStatePtr value) { *_lastState = std::move(value); }
  std::int32_t CurrentAmmo() const { return *_currentAmmo; }
  void CurrentAmmo(std::int32_t value) { *_currentAmmo = value; }
  float Angle() const { return *_angle; }
  void Angle(float value) { *_angle = value; }
  float LastReloadTime() const { return *_lastReloadTime; }
  void LastReloadTime(float value) { *_lastReloadTime = value; }
  float LastShootTime() const { return *_lastShootTime; }
  void LastShootTime(float value) { *_lastShootTime = value; }
  // First in, first out, in storage that is reused once the queue runs empty (states are queued every few frames).
  class StateQueue {
   public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    const WeaponStatePtr& front() const { return items_[head_]; }
    void push_back(WeaponStatePtr state) { items_.push_back(std::move(state)); }
    void pop_front() {
      items_[head_++].reset();
      if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
      }
    }

   private:
    std::vector<WeaponStatePtr> items_;
    std::size_t head_ = 0;
  };
  // Transitions asked for and not yet made, oldest first.
  const StateQueue& StatesQueue() const { return *_statesQueue; }

  // Made at the start of the next per-frame step.
  void QueueState(WeaponStatePtr state);
  // One transition at once: exit the current state, enter `state`, raise OnWeaponStateChanged.
  virtual void TransitionToState(WeaponStatePtr state);

  bool CanFireNow() override;
  bool CanQueueFire() override;
  bool HasAmmo() const { return *_currentAmmo > 0; }
  // Whether the owner's character is in a state that lets the weapon work; true without a character.
  bool PassedBlockedStates() override;

  // Replays a shot another client made: the shoot sequence without a state change.
  void EXTERNAL_Shoot(const engine::Vector3& origin, const engine::Vector3& direction, float delay);
  void CacheLeftHandIK();

  // Where the muzzle check of a shot starts from and looks along: the owner's pose, or the weapon's own without an
  // owner. A weapon that stands apart from its owner aims from itself.
  virtual engine::Ref<engine::Transform> ShotBase() const;

  // The owner as the character's inventory, or none.
  engine::Ref<PlayerInventoryController> OwnerInventory() const;
  // The owner inventory's character, or none.
  engine::Ref<PlayerController> OwnerPlayer() const;

  // IPlayerWeapon
  PlayerWeaponState CurrentWeaponState() override;
  void QueueWeaponState(PlayerWeaponState state) override;

  // Creation: the states, Idle queued, the widest cone and full ammunition.
  void Awake() override;
  // The per-frame step: the queued transitions, then the current state's checks and update.
  void Update() override;

 private:
  void DrainStatesQueue();

  engine::NonSerialized<std::shared_ptr<WeaponStatesFactory>> _states;
  engine::NonSerialized<WeaponStatePtr> _currentState;
  engine::NonSerialized<WeaponStatePtr> _lastState;
  engine::NonSerialized<StateQueue> _statesQueue;
  engine::NonSerialized<std::int32_t> _currentAmmo{0};
  engine::NonSerialized<float> _angle{0.0f};
  engine::NonSerialized<float> _lastReloadTime{0.0f};
  engine::NonSerialized<float> _lastShootTime{0.0f};
};
