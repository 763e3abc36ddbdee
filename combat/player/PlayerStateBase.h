#pragma once

#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class PlayerController;

// One movement state of a character. The controller hands it its motor's three questions each physics step and
// calls EnterState / ExitState on transitions.
class PlayerStateBase {
 public:
  explicit PlayerStateBase(engine::Ref<PlayerController> ctx) : _ctx(std::move(ctx)) {}
  virtual ~PlayerStateBase() = default;
  PlayerStateBase(const PlayerStateBase&) = delete;
  PlayerStateBase& operator=(const PlayerStateBase&) = delete;

  virtual void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) = 0;
  virtual void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) = 0;
  virtual void CheckSwitchState() = 0;
  virtual void EnterState() = 0;
  virtual void ExitState() = 0;

 protected:
  engine::Ref<PlayerController> _ctx;
};
