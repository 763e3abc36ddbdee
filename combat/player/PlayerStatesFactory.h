#pragma once

#include <memory>
#include <utility>

#include "combat/player/PlayerStates.h"
#include "engine/core/Ref.h"

class PlayerController;

// One object per movement state for one character, made on first use and kept for the character's life.
class PlayerStatesFactory {
 public:
  static constexpr int StateCount = 6;

  explicit PlayerStatesFactory(engine::Ref<PlayerController> ctx) : _ctx(std::move(ctx)) {}

  std::shared_ptr<PlayerState_InActive> InActive();
  std::shared_ptr<PlayerState_Idle> Idle();
  std::shared_ptr<PlayerState_Moving> Moving();
  std::shared_ptr<PlayerState_Dash> Dash();
  std::shared_ptr<PlayerState_Knockback> Knockback();
  std::shared_ptr<PlayerState_Dead> Dead();

  // The network index of the controller's current state (0 InActive .. 5 Dead); -1 without one.
  int GetCurrentStateIndex() const;
  // Null outside 0..5.
  std::shared_ptr<PlayerStateBase> GetStateFromIndex(int index);
  // The network index of any state by its type; -1 for null or an unknown type.
  static int IndexOf(const PlayerStateBase* state);

 private:
  engine::Ref<PlayerController> _ctx;
  std::shared_ptr<PlayerState_InActive> _inActiveState;
  std::shared_ptr<PlayerState_Idle> _idleState;
  std::shared_ptr<PlayerState_Moving> _movingState;
  std::shared_ptr<PlayerState_Dash> _dashState;
  std::shared_ptr<PlayerState_Knockback> _knockbackState;
  std::shared_ptr<PlayerState_Dead> _deadState;
};
