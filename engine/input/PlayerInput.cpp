/*
 * Keeps a player's actions and switches them on and off together with the component.
 */
#include "engine/input/PlayerInput.h"

#include <stdexcept>
#include <string>

namespace engine {

InputAction& PlayerInput::AddAction(InputAction action) {
  InputAction& added = actions_.emplace_back(std::move(action));
  // OnEnable has already run for an active component, so a late action must be enabled here.
  if (isActiveAndEnabled()) added.Enable();
  return added;
}

InputAction* PlayerInput::FindAction(std::string_view name) {
  // If names repeat, the first one added is found.
  for (InputAction& a : actions_) {
    if (a.name() == name) return &a;
  }
  return nullptr;
}

InputAction& PlayerInput::action(std::string_view name) {
  InputAction* a = FindAction(name);
  if (a == nullptr) throw std::out_of_range("PlayerInput: no action named " + std::string(name));
  return *a;
}

void PlayerInput::OnEnable() {
  for (InputAction& a : actions_) a.Enable();
}

void PlayerInput::OnDisable() {
  for (InputAction& a : actions_) a.Disable();
}

}  // namespace engine
