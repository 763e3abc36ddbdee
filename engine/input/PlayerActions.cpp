/*
 * Builds the default action set as plain values, each action with its bindings already attached.
 * Nothing is enabled here; whoever takes the actions does that.
 */
#include "engine/input/PlayerActions.h"

#include <string>

namespace engine {

namespace {

// Copies the name into the string that InputAction is given. The trigger matters to the callers
// that need a release and is left at Press by the others.
InputAction Make(std::string_view name, InputActionType type, ButtonTrigger trigger = ButtonTrigger::Press) {
  return InputAction(std::string(name), type, trigger);
}

}  // namespace

std::vector<InputAction> PlayerActions::Create() {
  std::vector<InputAction> out;

  // The reference points into the vector and may dangle after the next emplace_back, so an action
  // gets all its bindings before another is added.
  InputAction& move = out.emplace_back(Make(Move, InputActionType::Value));
  // The order is up, down, left, right: W alone reads as (0, 1) and D alone as (1, 0).
  move.AddBinding(InputBinding::OfKeys2D(Key::W, Key::S, Key::A, Key::D));
  move.AddBinding(InputBinding::OfKeys2D(Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow));
  move.AddBinding(InputBinding::OfGamepadStick(GamepadStick::Left));

  out.emplace_back(Make(LookStick, InputActionType::Value))
      .AddBinding(InputBinding::OfGamepadStick(GamepadStick::Right));
  out.emplace_back(Make(LookPointer, InputActionType::PassThrough)).AddBinding(InputBinding::OfMousePosition());

  InputAction& dash = out.emplace_back(Make(Dash, InputActionType::Button));
  dash.AddBinding(InputBinding::OfKey(Key::Space));
  dash.AddBinding(InputBinding::OfGamepadButton(GamepadButton::South));

  // An action takes one trigger, so press and release need two actions. The loop gives both the
  // same bindings and adds the press first.
  for (ButtonTrigger trigger : {ButtonTrigger::Press, ButtonTrigger::Release}) {
    InputAction& fire =
        out.emplace_back(Make(trigger == ButtonTrigger::Press ? FireDown : FireUp, InputActionType::Button, trigger));
    fire.AddBinding(InputBinding::OfMouseButton(MouseButton::Left));
    fire.AddBinding(InputBinding::OfGamepadButton(GamepadButton::RightTrigger));
  }

  InputAction& switchWeapon = out.emplace_back(Make(SwitchWeapon, InputActionType::Button));
  switchWeapon.AddBinding(InputBinding::OfKey(Key::Q));
  switchWeapon.AddBinding(InputBinding::OfGamepadButton(GamepadButton::North));

  for (ButtonTrigger trigger : {ButtonTrigger::Press, ButtonTrigger::Release}) {
    InputAction& utility = out.emplace_back(
        Make(trigger == ButtonTrigger::Press ? UtilityDown : UtilityUp, InputActionType::Button, trigger));
    utility.AddBinding(InputBinding::OfMouseButton(MouseButton::Right));
    utility.AddBinding(InputBinding::OfKey(Key::E));
    utility.AddBinding(InputBinding::OfGamepadButton(GamepadButton::LeftTrigger));
  }
  return out;
}

InputAction PlayerActions::CreateCancel() {
  InputAction cancel = Make(Cancel, InputActionType::Button);
  cancel.AddBinding(InputBinding::OfKey(Key::Escape));
  cancel.AddBinding(InputBinding::OfGamepadButton(GamepadButton::East));
  return cancel;
}

}  // namespace engine
