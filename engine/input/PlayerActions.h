#pragma once

#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine {

// The player's actions with their default keyboard and mouse and gamepad bindings.
struct PlayerActions {
  static constexpr std::string_view Move = "Move";                  // Value, 2D: WASD, arrows, left stick
  static constexpr std::string_view LookStick = "LookStick";        // Value, 2D: right stick
  static constexpr std::string_view LookPointer = "LookPointer";    // PassThrough, screen position: mouse
  static constexpr std::string_view Dash = "Dash";                  // Space, gamepad south
  static constexpr std::string_view FireDown = "FireDown";          // press: left mouse, right trigger
  static constexpr std::string_view FireUp = "FireUp";              // release: left mouse, right trigger
  static constexpr std::string_view SwitchWeapon = "SwitchWeapon";  // Q, gamepad north
  static constexpr std::string_view UtilityDown = "UtilityDown";    // press: right mouse, E, left trigger
  static constexpr std::string_view UtilityUp = "UtilityUp";        // release: right mouse, E, left trigger
  static constexpr std::string_view Cancel = "Cancel";              // Escape, gamepad east

  // Every player action above but Cancel, in that order. Touch drives the player through the on-screen controls,
  // so no touch control is bound here by default.
  static std::vector<InputAction> Create();
  // The menus' cancel action.
  static InputAction CreateCancel();
};

}  // namespace engine
