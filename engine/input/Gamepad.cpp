/*
 * Queues button and stick changes with the input system, which applies them later. Arguments are
 * checked or clamped at the call, so a bad button throws to the caller and not during the update.
 */
#include "engine/input/Gamepad.h"

#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace engine {

std::size_t Gamepad::Index(GamepadButton button) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= kCount) throw std::invalid_argument("Gamepad: no such button");
  return i;
}

void Gamepad::Press(GamepadButton button) {
  const std::size_t i = Index(button);
  system_->Enqueue([this, i] {
    // A repeated press changes nothing, so down_ marks only a real change from up to down.
    if (held_.test(i)) return;
    held_.set(i);
    down_.set(i);
  });
}

void Gamepad::Release(GamepadButton button) {
  const std::size_t i = Index(button);
  system_->Enqueue([this, i] {
    if (!held_.test(i)) return;
    held_.reset(i);
    up_.set(i);
  });
}

void Gamepad::SetStick(GamepadStick stick, Vector2 value) {
  // For example (3, 4) has length 5 and becomes (0.6, 0.8).
  const Vector2 clamped = Vector2::ClampMagnitude(value, 1.0f);
  system_->Enqueue([this, stick, clamped] { (stick == GamepadStick::Left ? left_ : right_) = clamped; });
}

// held_ is left alone, so a button kept down stays held without counting as a new press.
void Gamepad::BeginFrame() {
  down_.reset();
  up_.reset();
}

Gamepad& Gamepad::current() { return InputSystem::Current().gamepad(); }

}  // namespace engine
