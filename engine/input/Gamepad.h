/*
 * Holds the state of a gamepad as bit sets for held, just pressed and just released buttons, plus
 * two stick vectors. The reads look at this state directly, so they show a queued change only
 * after the input system has run it.
 */
#pragma once

#include <bitset>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputSystem;

// One gamepad: buttons and two sticks (each axis -1..1). Changes are queued until the next input update.
class Gamepad {
 public:
  explicit Gamepad(InputSystem& system) : system_(&system) {}
  // Not copyable, since queued changes hold a pointer to this very object.
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  void Press(GamepadButton button);
  void Release(GamepadButton button);
  // Clamped to length 1.
  void SetStick(GamepadStick stick, Vector2 value);

  bool IsHeld(GamepadButton button) const { return held_.test(Index(button)); }
  bool WasPressedThisFrame(GamepadButton button) const { return down_.test(Index(button)); }
  bool WasReleasedThisFrame(GamepadButton button) const { return up_.test(Index(button)); }
  Vector2 stick(GamepadStick stick) const { return stick == GamepadStick::Left ? left_ : right_; }

  static Gamepad& current();

 private:
  // The input system needs BeginFrame, which is private because clearing down_ and up_ in
  // mid-frame would lose changes.
  friend class InputSystem;
  // Sizes the bit sets, so each button's value must lie below Count.
  static constexpr std::size_t kCount = static_cast<std::size_t>(GamepadButton::Count);
  static std::size_t Index(GamepadButton button);
  void BeginFrame();

  InputSystem* system_;
  // A button pressed and released within one frame is set in both down_ and up_.
  std::bitset<kCount> held_, down_, up_;
  Vector2 left_, right_;
};

}  // namespace engine
