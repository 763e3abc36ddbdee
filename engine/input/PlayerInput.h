#pragma once

#include <deque>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/input/InputAction.h"

namespace engine {

// The actions of one player, enabled exactly while the component is active and enabled. Switching it off cancels
// what is in progress and delivers nothing more. A copy (Instantiate) carries the actions and their bindings but no
// subscribers: the owner subscribes again when it wakes.
class PlayerInput : public Behaviour {
  ENGINE_TYPE(PlayerInput, "Engine.PlayerInput", Behaviour)

 public:
  PlayerInput() = default;
  PlayerInput(const PlayerInput& other) : Behaviour(other), actions_(other.actions_) {}

  // Actions keep their address for the component's life.
  InputAction& AddAction(InputAction action);
  // Null when no action has that name.
  InputAction* FindAction(std::string_view name);
  // Throws std::out_of_range when no action has that name.
  InputAction& action(std::string_view name);
  const std::deque<InputAction>& actions() const { return actions_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::deque<InputAction> actions_;
};

}  // namespace engine
