#pragma once

#include <memory>

#include "app/ordering/OrderableBehaviour.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/MatchState.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/IAimAssist.h"
#include "combat/player/IPlayerInventory.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/motor/ICharacterController.h"
#include "engine/motor/ICharacterMotor.h"

class InventoryItem;
class PlayerStateBase;
class PlayerStatesFactory;

// States are shared so that listeners of OnPlayerStateChanged may keep the ones they are handed.
using PlayerStatePtr = std::shared_ptr<PlayerStateBase>;

// The brain of one character: its inputs, speed, dash cooldown, movement state machine and shared profile. It
// answers its motor's questions through the current movement state.
class PlayerController : public OrderableBehaviour, public engine::ICharacterController, public IPlayerCharacter {
  ENGINE_TYPE(PlayerController, "Tarnvale.Gameplay.PlayerController", OrderableBehaviour)

 public:
  PlayerController();
  PlayerController(const PlayerController& other);
  ~PlayerController() override;

  engine::Event<engine::Vector3> OnMoveDirection;
  // After aim assist.
  engine::Event<engine::Vector3> OnLookDirection;
  inline static engine::PerContext<engine::Event<engine::Ref<PlayerController>>> OnPlayerSpawned;
  inline static engine::PerContext<engine::Event<engine::Ref<PlayerController>>> OnPlayerDespawned;
  // (last, current); last is null at the first transition.
  engine::Event<PlayerStatePtr, PlayerStatePtr> OnPlayerStateChanged{engine::startsWithEmptyHandler};

  // Set on the template.
  engine::Ref<engine::ICharacterMotor> Motor;
  engine::Ref<IPlayerInventory> PlayerInventory;
  engine::Ref<engine::Transform> MeshRoot;
  engine::Ref<engine::Transform> CameraFollowPoint;
  engine::Ref<PlayerSharedSettings> SharedSettings;

  // Lazily made profile, kept for the controller's life.
  std::shared_ptr<PlayerTeamProfile> PlayerSharedData() override;
  // The same profile, made the same way on first use, without sharing it: for checks that only look at it.
  const std::shared_ptr<PlayerTeamProfile>& PlayerSharedDataInPlace();
  void PlayerSharedData(std::shared_ptr<PlayerTeamProfile> value) { *m_PlayerSharedData = std::move(value); }

  engine::Vector3 MoveInputVector() const { return *_moveInputVector; }
  void MoveInputVector(const engine::Vector3& value) { *_moveInputVector = value; }
  engine::Vector3 LookInputVector() const { return *_lookInputVector; }
  void LookInputVector(const engine::Vector3& value) { *_lookInputVector = value; }
  engine::Vector3 InternalVelocityAdd() const { return *_internalVelocityAdd; }
  void InternalVelocityAdd(const engine::Vector3& value) { *_internalVelocityAdd = value; }
  engine::Vector3 KnockbackVector() const { return *_knockbackVector; }
  void KnockbackVector(const engine::Vector3& value) { *_knockbackVector = value; }
  engine::Vector3 DashVector() const { return *_dashVector; }
  void DashVector(const engine::Vector3& value) { *_dashVector = value; }
  engine::Vector3 LockedQueueShotDirection() const { return *_lockedQueueShotDirection; }
  void LockedQueueShotDirection(const engine::Vector3& value) { *_lockedQueueShotDirection = value; }
  bool DashDown() const { return *_dashDown; }
  void DashDown(bool value) { *_dashDown = value; }
  float LastInputLookTime() const { return *_lastInputLookTime; }
  void LastInputLookTime(float value) { *_lastInputLookTime = value; }
  // Made at creation (OrderedAwake); throws before.
  PlayerStatesFactory& States() const;
  void States(std::shared_ptr<PlayerStatesFactory> value) { *_states = std::move(value); }
  PlayerStatePtr LastState() const { return *_lastState; }
  void LastState(PlayerStatePtr value) { *_lastState = std::move(value); }
  PlayerStatePtr CurrentState() const { return *_currentState; }
  // The same, unshared, for checks that only look at it.
  const PlayerStateBase* CurrentStateRaw() const { return _currentState->get(); }
  void CurrentState(PlayerStatePtr value) { *_currentState = std::move(value); }

  float GetSpeed() const { return *m_Speed; }
  // Seconds of the game clock until the next dash; 0 or less means ready.
  float GetDashCooldown() const;
  float GetDashCooldownNormalized() const;
  bool CanDash() const { return GetDashCooldown() <= 0.0f; }

  // Leaves the current state (if any), enters `state` (also when it is the current one) and raises
  // OnPlayerStateChanged.
  void TransitionToState(PlayerStatePtr state);
  // Dropped while the cooldown runs.
  void Dash(const engine::Vector3& direction);
  void Knockback(const engine::Vector3& direction);
  void AddVelocity(const engine::Vector3& velocity);

  void PerformMoveVector(const engine::Vector3& vector);
  void PerformLookVector(const engine::Vector3& vector);
  void PerformDash();
  // Press and release of the fire control, on the active item.
  void PerformAim();
  void PerformFire();
  // Press and release of the utility control.
  void PerformUtilityAim();
  void PerformUtilityFire();
  void PerformWeaponSwitch();

  // OrderableBehaviour
  void OrderedAwake() override;
  void OrderedOnDestroy() override;
  void OrderedStart() override;
  void OrderedUpdate() override;

  // ICharacterController
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void BeforeCharacterUpdate(float deltaTime) override;
  void PostGroundingUpdate(float deltaTime) override;
  void AfterCharacterUpdate(float deltaTime) override;
  bool IsColliderValidForCollisions(engine::Ref<engine::Collider> coll) override;
  void OnGroundHit(engine::Ref<engine::Collider> hitCollider, engine::Vector3 hitNormal, engine::Vector3 hitPoint,
                   engine::HitStabilityReport& hitStabilityReport) override;
  void OnMovementHit(engine::Ref<engine::Collider> hitCollider, engine::Vector3 hitNormal, engine::Vector3 hitPoint,
                     engine::HitStabilityReport& hitStabilityReport) override;
  void ProcessHitStabilityReport(engine::Ref<engine::Collider> hitCollider, engine::Vector3 hitNormal,
                                 engine::Vector3 hitPoint, engine::Vector3 atCharacterPosition,
                                 engine::Quaternion atCharacterRotation,
                                 engine::HitStabilityReport& hitStabilityReport) override;
  void OnDiscreteCollisionDetected(engine::Ref<engine::Collider> hitCollider) override;

  // IPlayerCharacter
  engine::Ref<PlayerController> AsPlayerController() override { return engine::Ref<PlayerController>(this); }
  engine::Event<int, int>& OnPlayerStateIndexChanged() override { return m_OnPlayerStateIndexChanged; }

 private:
  void MatchManager_OnStateChanged(MatchState lastState, MatchState newState);
  // Idle only while a round is fought and the character is alive and inactive; inactive outside those states.
  void LockStateToMatch();
  void ReleaseFire(InventoryItem& item);

  engine::Event<int, int> m_OnPlayerStateIndexChanged;

  engine::NonSerialized<engine::Ref<IAimAssist>> m_AimAssistController;
  engine::NonSerialized<bool> m_ProfileInitialized{false};
  engine::NonSerialized<std::shared_ptr<PlayerTeamProfile>> m_PlayerSharedData;
  engine::NonSerialized<engine::Vector3> _moveInputVector;
  engine::NonSerialized<engine::Vector3> _lookInputVector;
  engine::NonSerialized<engine::Vector3> _knockbackVector;
  engine::NonSerialized<engine::Vector3> _dashVector;
  engine::NonSerialized<engine::Vector3> _internalVelocityAdd;
  engine::NonSerialized<engine::Vector3> _lockedQueueShotDirection;
  engine::NonSerialized<bool> _dashDown{false};
  engine::NonSerialized<float> m_LastDashTime{0.0f};
  engine::NonSerialized<float> _lastInputLookTime{0.0f};
  engine::NonSerialized<float> m_Speed{0.0f};
  engine::NonSerialized<std::shared_ptr<PlayerStatesFactory>> _states;
  engine::NonSerialized<PlayerStatePtr> _currentState;
  engine::NonSerialized<PlayerStatePtr> _lastState;
};
