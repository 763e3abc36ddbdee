#pragma once

#include "combat/player/PlayerStateBase.h"

// Parked: no movement, no transition of its own (left by the match lock, the death handler or the network).
class PlayerState_InActive final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;
};

// Standing: faces like the moving state, keeps only vertical velocity.
class PlayerState_Idle final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;
};

class PlayerState_Moving final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;

  // Shared with idle and dash: the controller's one-off velocity, added once.
  void AddInternalVelocity(engine::Vector3& currentVelocity);
  // Shared with dash: against a wall ahead of the move input, slide along it at the current speed.
  void ProjectMoveVectorOnWalls(engine::Vector3& currentVelocity);

  engine::Vector3 LastLookInputVector() const { return _lastLookInputVector; }

 private:
  engine::Vector3 _lastLookInputVector;
};

class PlayerState_Dash final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;

 private:
  float _startTime = 0.0f;
  float _duration = 0.0f;
};

class PlayerState_Knockback final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;

 private:
  float _startTime = 0.0f;
  float _duration = 0.0f;
};

// The motor and its capsule are off while dead.
class PlayerState_Dead final : public PlayerStateBase {
 public:
  using PlayerStateBase::PlayerStateBase;
  void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
  void CheckSwitchState() override;
  void EnterState() override;
  void ExitState() override;
};
