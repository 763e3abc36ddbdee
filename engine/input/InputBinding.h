#pragma once

#include <optional>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputSystem;

// One source for an action: a key, a key square read as a 2D vector, a mouse, gamepad or touch control.
struct InputBinding {
  enum class Source {
    Key,
    Keys2D,
    MouseButton,
    MousePosition,
    MouseDelta,
    MouseScroll,
    GamepadButton,
    GamepadStick,
    TouchPress,
    TouchPosition,
    TouchDelta,
  };

  Source source = Source::Key;
  engine::Key key = engine::Key::None;
  engine::Key up = engine::Key::None, down = engine::Key::None, left = engine::Key::None, right = engine::Key::None;
  engine::MouseButton mouseButton = engine::MouseButton::Left;
  engine::GamepadButton gamepadButton = engine::GamepadButton::South;
  engine::GamepadStick stick = engine::GamepadStick::Left;
  // Index into the current touches (0 is the primary touch), not a finger id.
  int touchIndex = 0;

  static InputBinding OfKey(engine::Key key);
  // Diagonals are normalized, so the vector never exceeds length 1.
  static InputBinding OfKeys2D(engine::Key up, engine::Key down, engine::Key left, engine::Key right);
  static InputBinding OfMouseButton(engine::MouseButton button);
  static InputBinding OfMousePosition();
  static InputBinding OfMouseDelta();
  static InputBinding OfMouseScroll();
  static InputBinding OfGamepadButton(engine::GamepadButton button);
  static InputBinding OfGamepadStick(engine::GamepadStick stick);
  static InputBinding OfTouchPress(int touchIndex = 0);
  static InputBinding OfTouchPosition(int touchIndex = 0);
  static InputBinding OfTouchDelta(int touchIndex = 0);

  // A button reads (0 or 1, 0). Empty when the control is absent now (no touch at that index).
  std::optional<Vector2> Read(const InputSystem& system) const;
  bool IsButton() const;
};

}  // namespace engine
