/*
 * Turns input, match changes and motor callbacks into the actions of one character, whose
 * behaviour lives in a current state object. The Perform methods store vectors and flags or drive
 * the held items, TransitionToState swaps states and tells listeners, and the motor callbacks pass
 * rotation, velocity and switch checks to the current state. OrderedAwake has to run before
 * anything that calls States(), because it makes the factory.
 */
#include "combat/player/PlayerController.h"

#include <stdexcept>

#include "app/items/InventoryItem.h"
#include "app/shared/GameSharedData.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/IPlayerWeapon.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using engine::Vector3;

PlayerController::PlayerController() = default;
PlayerController::PlayerController(const PlayerController& other) = default;
PlayerController::~PlayerController() = default;

std::shared_ptr<PlayerTeamProfile> PlayerController::PlayerSharedData() { return PlayerSharedDataInPlace(); }

// Builds the profile on first request and returns the member itself, sparing readers a copy of the
// pointer. The flag decides whether to build, not the pointer, so once it is set a null pointer
// would be returned as it is.
const std::shared_ptr<PlayerTeamProfile>& PlayerController::PlayerSharedDataInPlace() {
  if (*m_ProfileInitialized) return *m_PlayerSharedData;
  *m_ProfileInitialized = true;
  *m_PlayerSharedData = std::make_shared<PlayerTeamProfile>(GetComponent<PlayerTeamController>(), -1);
  return *m_PlayerSharedData;
}

PlayerStatesFactory& PlayerController::States() const {
  if (!*_states) throw std::logic_error("PlayerController: the states are made when the controller is created");
  return **_states;
}

// Time left before the next dash, negative once it has passed: with a DashCooldown of 3 and a dash
// at time 10, it is 2 at time 11 and -1 at time 14.
float PlayerController::GetDashCooldown() const {
  return SharedSettings->DashCooldown - (GameSharedData::GetTime() - *m_LastDashTime);
}

float PlayerController::GetDashCooldownNormalized() const {
  const float cooldown = SharedSettings->DashCooldown;
  // Without a cooldown the button is always full.
  if (!(cooldown > 0.0f)) return 0.0f;
  // Not clamped: the same example gives about 0.67 at time 11 and about -0.33 at time 14.
  return GetDashCooldown() / cooldown;
}

// Leaves the old state before the new one becomes current, and notifies listeners only after
// EnterState has returned. A null state throws before anything changes. Passing the current state
// is allowed and runs its exit and entry again.
void PlayerController::TransitionToState(PlayerStatePtr state) {
  if (!state) throw std::invalid_argument("PlayerController: no state to enter");
  *_lastState = *_currentState;
  if (*_lastState) (*_lastState)->ExitState();
  *_currentState = state;
  state->EnterState();
  // Copies, so that both events report the same pair even if a listener of the first one starts
  // another transition.
  const PlayerStatePtr last = *_lastState;
  const PlayerStatePtr current = *_currentState;
  OnPlayerStateChanged.Invoke(last, current);
  m_OnPlayerStateIndexChanged.Invoke(PlayerStatesFactory::IndexOf(last.get()),
                                     PlayerStatesFactory::IndexOf(current.get()));
}

void PlayerController::Dash(const Vector3& direction) {
  // Refused while time remains. The time and direction are stored before the transition, so
  // EnterState already finds them in place.
  if (GetDashCooldown() > 0.0f) return;
  *m_LastDashTime = GameSharedData::GetTime();
  *_dashVector = direction;
  TransitionToState(States().Dash());
}

// Has no cooldown, unlike Dash: a second knockback replaces the vector and enters the state again.
void PlayerController::Knockback(const Vector3& direction) {
  *_knockbackVector = direction;
  TransitionToState(States().Knockback());
}

// Adds rather than assigns, so pushes of (1,0,0) and (0,0,2) made before the sum is used count as
// (1,0,2).
void PlayerController::AddVelocity(const Vector3& velocity) { *_internalVelocityAdd += velocity; }

void PlayerController::PerformMoveVector(const Vector3& vector) {
  *_moveInputVector = vector;
  OnMoveDirection.Invoke(vector);
}

void PlayerController::PerformLookVector(const Vector3& vector) {
  Vector3 look = vector;
  // LockStateToMatch fetches the assist; while there is none, the vector passes through unchanged.
  if (IAimAssist* assist = m_AimAssistController->TryGet()) {
    try {
      look = assist->GetAimAssistInput(vector);
    } catch (...) {
      // The raw vector serves when the assist fails.
      look = vector;
    }
  }
  *_lookInputVector = look;
  OnLookDirection.Invoke(look);
}

// Only raises the flag; the cooldown is tested later, in Dash().
void PlayerController::PerformDash() { *_dashDown = true; }

void PlayerController::PerformAim() {
  // Nothing to aim with until an item is equipped.
  InventoryItem* item = PlayerInventory ? PlayerInventory->GetActiveItem().TryGet() : nullptr;
  if (item == nullptr) return;
  // A new press also clears a release still pending on the item.
  item->UseDown = true;
  item->UseUp = false;
}

void PlayerController::PerformFire() {
  InventoryItem* item = PlayerInventory ? PlayerInventory->GetActiveItem().TryGet() : nullptr;
  if (item != nullptr) ReleaseFire(*item);
}

void PlayerController::PerformUtilityAim() {
  InventoryItem* utility = PlayerInventory ? PlayerInventory->GetUtility().TryGet() : nullptr;
  if (utility == nullptr) return;
  utility->UseDown = true;
  utility->UseUp = false;
}

void PlayerController::PerformUtilityFire() {
  InventoryItem* utility = PlayerInventory ? PlayerInventory->GetUtility().TryGet() : nullptr;
  if (utility != nullptr) ReleaseFire(*utility);
}

void PlayerController::PerformWeaponSwitch() {
  if (!PlayerInventory) return;
  // Toggles slots 0 and 1; any other index, including -1 for nothing equipped, leads to slot 0.
  PlayerInventory->Equip(PlayerInventory->ActiveSlotIndex() == 0 ? 1 : 0);
}

// Ends the press and decides what the release means. A plain item just gets UseUp, while a weapon
// has UseUp cleared and is told which state to queue instead.
void PlayerController::ReleaseFire(InventoryItem& item) {
  item.UseDown = false;
  auto* weapon = dynamic_cast<IPlayerWeapon*>(&item);
  if (weapon == nullptr) {
    item.UseUp = true;
    return;
  }
  // A reloading weapon that cannot queue a shot ignores the release, and its state is left alone.
  if (weapon->CurrentWeaponState() == PlayerWeaponState::Reloading && !weapon->CanQueueFire()) {
    item.UseUp = false;
    return;
  }
  item.UseUp = false;
  // The order sets the priority: an unequipped or blocked weapon goes inactive even if it could
  // fire, and firing now comes before queueing. A weapon that can do neither returns to Idle.
  if (!item.IsEquipped || !weapon->PassedBlockedStates()) {
    weapon->QueueWeaponState(PlayerWeaponState::InActive);
  } else if (weapon->CanFireNow()) {
    weapon->QueueWeaponState(PlayerWeaponState::Shooting);
  } else if (weapon->CanQueueFire()) {
    weapon->QueueWeaponState(PlayerWeaponState::QueuedShot);
  } else {
    weapon->QueueWeaponState(PlayerWeaponState::Idle);
  }
}

void PlayerController::OrderedAwake() {
  *_states = std::make_shared<PlayerStatesFactory>(engine::Ref<PlayerController>(this));
  // Needs the factory made just above. Entering InActive before the motor gets this controller
  // means its callbacks find a state to ask.
  TransitionToState(States().InActive());
  Motor->SetCharacterController(engine::Ref<engine::ICharacterController>(this));
  OnPlayerSpawned->Invoke(engine::Ref<PlayerController>(this));
  MatchManager::OnStateChanged->Subscribe(this, &PlayerController::MatchManager_OnStateChanged);
}

void PlayerController::OrderedOnDestroy() {
  // Undoes the subscription made in OrderedAwake, so the event no longer calls a destroyed
  // controller.
  MatchManager::OnStateChanged->Unsubscribe(this, &PlayerController::MatchManager_OnStateChanged);
  OnPlayerDespawned->Invoke(engine::Ref<PlayerController>(this));
}

void PlayerController::OrderedStart() { LockStateToMatch(); }

// The arguments are ignored because LockStateToMatch asks the manager itself, which must already
// hold the new state.
void PlayerController::MatchManager_OnStateChanged(MatchState /*lastState*/, MatchState /*newState*/) {
  LockStateToMatch();
}

// Fits the character's state to the match. A living character in InActive is offered Idle, but the
// match test comes second and overrides it: in RoundRunning it becomes Idle, outside the three
// listed states it stays InActive.
void PlayerController::LockStateToMatch() {
  PlayerStatesFactory& states = States();
  PlayerStatePtr candidate = *_currentState;
  if (candidate == states.InActive() && PlayerSharedData()->HealthState == HealthState::Alive) {
    candidate = states.Idle();
  }
  const MatchState matchState = MatchManager::Instance()->GetState();
  if (matchState != MatchState::RoundStarted && matchState != MatchState::RoundRunning &&
      matchState != MatchState::RoundDraw) {
    candidate = states.InActive();
  }
  // Runs even when the candidate is already current, so exit, entry and both events happen at each
  // match change.
  TransitionToState(candidate);
  *m_AimAssistController = GetComponent<IAimAssist>();
}

void PlayerController::OrderedUpdate() {
  if (!PlayerInventory) return;
  engine::Ref<InventoryItem> item = PlayerInventory->GetActiveItem();
  if (!item) return;
  // An active item that is no weapon never aims.
  auto* weapon = dynamic_cast<IPlayerWeapon*>(item.TryGet());
  const PlayerWeaponState state = weapon != nullptr ? weapon->CurrentWeaponState() : PlayerWeaponState::Other;
  // A queued or running shot counts as aiming, so the slower speed holds until the shot is over.
  const bool aiming = state == PlayerWeaponState::Aiming || state == PlayerWeaponState::QueuedShot ||
                      state == PlayerWeaponState::Shooting;
  const PlayerSharedSettings& settings = *SharedSettings;
  const float target = aiming ? settings.MoveSpeedWhileAiming : settings.MaxStableMoveSpeed;
  // Each frame closes a share of the gap: from speed 6 toward 4, a rate of 5 and a frame of 0.02
  // give a share of 0.1 and a speed of 5.8. Clamping the share to 1 prevents overshooting on long
  // frames.
  const float rate = aiming ? settings.MoveSpeedDecreaseSpeed : settings.MoveSpeedIncreaseSpeed;
  *m_Speed = *m_Speed + (target - *m_Speed) * engine::Mathf::Clamp01(rate * engine::Time::deltaTime());
}

// --- Motor contract: every question goes to the current state ---

void PlayerController::UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) {
  if (PlayerStatePtr state = *_currentState) state->UpdateRotation(currentRotation, deltaTime);
}

void PlayerController::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  if (PlayerStatePtr state = *_currentState) state->UpdateVelocity(currentVelocity, deltaTime);
}

void PlayerController::BeforeCharacterUpdate(float /*deltaTime*/) {}

void PlayerController::PostGroundingUpdate(float /*deltaTime*/) {}

void PlayerController::AfterCharacterUpdate(float /*deltaTime*/) {
  // The state may replace _currentState during this call; the local copy keeps the call on the
  // state it began with.
  if (PlayerStatePtr state = *_currentState) state->CheckSwitchState();
}

// No collider is filtered out here.
bool PlayerController::IsColliderValidForCollisions(engine::Ref<engine::Collider> /*coll*/) { return true; }

// This and the remaining callbacks only fulfil the motor's interface; stability reports go back
// unchanged.
void PlayerController::OnGroundHit(engine::Ref<engine::Collider> /*hitCollider*/, Vector3 /*hitNormal*/,
                                   Vector3 /*hitPoint*/, engine::HitStabilityReport& /*hitStabilityReport*/) {}

void PlayerController::OnMovementHit(engine::Ref<engine::Collider> /*hitCollider*/, Vector3 /*hitNormal*/,
                                     Vector3 /*hitPoint*/, engine::HitStabilityReport& /*hitStabilityReport*/) {}

void PlayerController::ProcessHitStabilityReport(engine::Ref<engine::Collider> /*hitCollider*/,
                                                 Vector3 /*hitNormal*/, Vector3 /*hitPoint*/,
                                                 Vector3 /*atCharacterPosition*/,
                                                 engine::Quaternion /*atCharacterRotation*/,
                                                 engine::HitStabilityReport& /*hitStabilityReport*/) {}

void PlayerController::OnDiscreteCollisionDetected(engine::Ref<engine::Collider> /*hitCollider*/) {}
