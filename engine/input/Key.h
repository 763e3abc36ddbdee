/*
 * Names the keys, buttons and sticks that devices and bindings refer to.
 */
#pragma once

namespace engine {

// Count must stay last: Keyboard sizes its bit sets from it and rejects values at or past it, as
// it does None.
enum class Key {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Enter, Escape, Tab, Backspace,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class GamepadButton {
  South, East, West, North,
  LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
  Start, Select, LeftStickPress, RightStickPress,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

enum class GamepadStick { Left, Right };

// Mouse buttons by number, as the pointer API numbers them.
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

}  // namespace engine
