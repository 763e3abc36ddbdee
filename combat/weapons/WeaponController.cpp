/*
 * Drives a weapon through queued states. Awake builds the state factory and queues Idle; each
 * Update first carries out waiting transitions, then lets the current state check for a switch and
 * advance. Other code requests a change with QueueWeaponState and learns of it through
 * OnWeaponStateChanged. The shot timing tests and PassedBlockedStates are questions about whether
 * a shot or action is allowed and change nothing themselves.
 */
#include "combat/weapons/WeaponController.h"

#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "app/shared/GameSharedData.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStates.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/Time.h"

WeaponController::WeaponController() = default;
WeaponController::WeaponController(const WeaponController& other) = default;
WeaponController::~WeaponController() = default;

WeaponStatesFactory& WeaponController::States() const {
  // The factory exists only after Awake, so asking for a state earlier throws instead of
  // dereferencing an empty pointer.
  if (!*_states) throw std::logic_error("WeaponController: the states are made when the weapon is created");
  return **_states;
}

void WeaponController::Awake() {
  *_states = std::make_shared<WeaponStatesFactory>(engine::Ref<WeaponController>(this));
  // Needs the factory made just above. Idle is only queued here; it is entered when Update drains
  // the queue.
  QueueState(States().Idle());
  *_angle = SharedSettings->StartAngle;
  *_currentAmmo = SharedSettings->Ammo;
}

void WeaponController::QueueState(WeaponStatePtr state) { _statesQueue->push_back(std::move(state)); }

void WeaponController::Update() {
  DrainStatesQueue();
  // A copy of the pointer, so both calls below reach the same state even if the first one replaces
  // the current state.
  WeaponStatePtr state = *_currentState;
  if (!state) return;
  state->CheckSwitchState();
  state->Update(engine::Time::deltaTime());
}

void WeaponController::DrainStatesQueue() {
  int made = 0;
  // The cap stops states that keep queueing each other from holding up the frame; whatever is left
  // waits for the next Update.
  while (!_statesQueue->empty() && made < MaxTransitionsPerFrame) {
    WeaponStatePtr next = _statesQueue->front();
    // Taken off before the transition, so a state queued by ExitState, EnterState or a listener
    // lines up behind the rest and can still run in this same loop.
    _statesQueue->pop_front();
    TransitionToState(std::move(next));
    ++made;
  }
}

void WeaponController::TransitionToState(WeaponStatePtr state) {
  *_lastState = *_currentState;
  // The old state exits before it is replaced, the new one enters once it is current, and
  // listeners hear of it last, when both are done. A none state is accepted and leaves the weapon
  // with no current state.
  if (WeaponStatePtr last = *_lastState) last->ExitState();
  *_currentState = state;
  if (state) state->EnterState();
  OnWeaponStateChanged.Invoke(*_lastState, *_currentState);
}

bool WeaponController::CanFireNow() {
  const float elapsed = GameSharedData::GetTime() - *_lastShootTime;
  // The comparison is strict: with an interval of 0.5 and the last shot at 10.0, time 10.5 is
  // still too early and 10.6 is not.
  return *_currentAmmo > 0 && elapsed > SharedSettings->ShootInterval;
}

// True in the last stretch of the cooldown. With an interval of 0.5 and a queue time of 0.2, 0.4 s
// after a shot qualifies, 0.2 s is too early, and at 0.6 s CanFireNow holds, so nothing needs
// queueing.
bool WeaponController::CanQueueFire() {
  if (*_currentAmmo <= 0 || CanFireNow()) return false;
  const float elapsed = GameSharedData::GetTime() - *_lastShootTime;
  return elapsed > SharedSettings->ShootInterval - CurrentShootQueueTime();
}

bool WeaponController::PassedBlockedStates() {
  // Asked several times a frame: read through the handles in place rather than copying them.
  engine::Object* owner = Owner().TryGetObject();
  auto* inventory = owner != nullptr ? dynamic_cast<PlayerInventoryController*>(owner) : nullptr;
  // A weapon with no character behind it has nothing to be blocked by.
  PlayerController* player = inventory != nullptr ? inventory->Player.TryGet() : nullptr;
  if (player == nullptr) return true;
  const PlayerStateBase* raw = player->CurrentStateRaw();
  if (raw == nullptr) return true;
  // The state classes are final: the exact type is the whole test.
  const std::type_info& type = typeid(*raw);
  // Blocks while the character is inactive, dashing or dead; every other state lets the weapon
  // act.
  return type != typeid(PlayerState_InActive) && type != typeid(PlayerState_Dash) && type != typeid(PlayerState_Dead);
}

// Goes straight to the Shooting state object, past the queue and the ammo and interval tests, so
// the caller decides that the shot is due.
void WeaponController::EXTERNAL_Shoot(const engine::Vector3& origin, const engine::Vector3& direction, float delay) {
  States().Shooting()->Shoot(origin, direction, delay);
}

// The owner's transform when there is one, else the weapon's own. Subclasses can move the base, as
// the turret does with its rotor.
engine::Ref<engine::Transform> WeaponController::ShotBase() const {
  if (const engine::Ref<engine::Component>& owner = Owner()) return owner->transform();
  return transform();
}

void WeaponController::CacheLeftHandIK() { LeftHandIKPostion = transform().Find("LeftHandIK"); }

engine::Ref<PlayerInventoryController> WeaponController::OwnerInventory() const {
  return Owner().As<PlayerInventoryController>();
}

// None when the owner is missing or is not an inventory, as well as when the inventory has no
// Player; callers have to test the result.
engine::Ref<PlayerController> WeaponController::OwnerPlayer() const {
  engine::Ref<PlayerInventoryController> inventory = OwnerInventory();
  return inventory ? inventory->Player : engine::Ref<PlayerController>();
}

PlayerWeaponState WeaponController::CurrentWeaponState() {
  const WeaponStateBase* state = _currentState->get();
  // Other covers both a weapon with no state yet and a state class not listed below.
  if (state == nullptr) return PlayerWeaponState::Other;
  // The state classes are final: the exact type is the whole test.
  const std::type_info& type = typeid(*state);
  if (type == typeid(WeaponState_InActive)) return PlayerWeaponState::InActive;
  if (type == typeid(WeaponState_Idle)) return PlayerWeaponState::Idle;
  if (type == typeid(WeaponState_Aiming)) return PlayerWeaponState::Aiming;
  if (type == typeid(WeaponState_QueuedShot)) return PlayerWeaponState::QueuedShot;
  if (type == typeid(WeaponState_Shooting)) return PlayerWeaponState::Shooting;
  if (type == typeid(WeaponState_Reloading)) return PlayerWeaponState::Reloading;
  return PlayerWeaponState::Other;
}

// The change happens when Update reaches it in the queue, not during this call. Other queues
// nothing, so a value read from CurrentWeaponState can be passed back in. Before Awake the call
// throws, whichever state is asked for.
void WeaponController::QueueWeaponState(PlayerWeaponState state) {
  WeaponStatesFactory& states = States();
  switch (state) {
    case PlayerWeaponState::InActive: QueueState(states.InActive()); break;
    case PlayerWeaponState::Idle: QueueState(states.Idle()); break;
    case PlayerWeaponState::Aiming: QueueState(states.Aiming()); break;
    case PlayerWeaponState::QueuedShot: QueueState(states.QueuedShot()); break;
    case PlayerWeaponState::Shooting: QueueState(states.Shooting()); break;
    case PlayerWeaponState::Reloading: QueueState(states.Reloading()); break;
    case PlayerWeaponState::Other: break;
  }
}
