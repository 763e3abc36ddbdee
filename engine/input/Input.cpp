/*
 * Answers polled input questions by looking up the current InputSystem at each call and asking its
 * touchscreen, mouse, keyboard or gamepad. Nothing is stored here, so the answers follow whichever
 * system is current. GetAxis is the one place where devices are combined.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

MouseButton ButtonOf(int button) {
  // The cast checks nothing, so other numbers are stopped here. It relies on MouseButton having
  // the values 0, 1 and 2 for left, right and middle.
  if (button < 0 || button > 2) throw std::invalid_argument("Input: mouse button must be 0, 1 or 2");
  return static_cast<MouseButton>(button);
}

// Opposite keys cancel out and two keys for one side count once: D with the right arrow gives 1, D
// with A gives 0.
float KeyAxis(const Keyboard& kb, Key negative, Key positive, Key negativeAlt, Key positiveAlt) {
  float v = 0.0f;
  if (kb.IsHeld(positive) || kb.IsHeld(positiveAlt)) v += 1.0f;
  if (kb.IsHeld(negative) || kb.IsHeld(negativeAlt)) v -= 1.0f;
  return v;
}

}  // namespace

int Input::touchCount() { return InputSystem::Current().touchscreen().touchCount(); }
Touch Input::GetTouch(int index) { return InputSystem::Current().touchscreen().GetTouch(index); }
const std::vector<Touch>& Input::touches() { return InputSystem::Current().touchscreen().touches(); }

Vector3 Input::mousePosition() {
  const Vector2 p = InputSystem::Current().mouse().position();
  return {p.x, p.y, 0.0f};
}

Vector2 Input::mouseScrollDelta() { return InputSystem::Current().mouse().scrollDelta(); }
bool Input::GetMouseButton(int button) { return InputSystem::Current().mouse().IsHeld(ButtonOf(button)); }
bool Input::GetMouseButtonDown(int button) {
  return InputSystem::Current().mouse().WasPressedThisFrame(ButtonOf(button));
}
bool Input::GetMouseButtonUp(int button) {
  return InputSystem::Current().mouse().WasReleasedThisFrame(ButtonOf(button));
}

bool Input::GetKey(Key key) { return InputSystem::Current().keyboard().IsHeld(key); }
bool Input::GetKeyDown(Key key) { return InputSystem::Current().keyboard().WasPressedThisFrame(key); }
bool Input::GetKeyUp(Key key) { return InputSystem::Current().keyboard().WasReleasedThisFrame(key); }

float Input::GetAxis(InputAxis axis) {
  InputSystem& input = InputSystem::Current();
  const Vector2 stick = input.gamepad().stick(GamepadStick::Left);
  switch (axis) {
    case InputAxis::Horizontal:
      // Keys and stick add up, hence the clamp: D held with the stick at 0.5 makes 1.5, which
      // becomes 1.
      return Mathf::Clamp(KeyAxis(input.keyboard(), Key::A, Key::D, Key::LeftArrow, Key::RightArrow) + stick.x,
                          -1.0f, 1.0f);
    case InputAxis::Vertical:
      return Mathf::Clamp(KeyAxis(input.keyboard(), Key::S, Key::W, Key::DownArrow, Key::UpArrow) + stick.y, -1.0f,
                          1.0f);
    case InputAxis::ScrollWheel:
      // Not clamped, so unlike the other axes it can go beyond -1..1.
      return input.mouse().scrollDelta().y;
  }
  // Reached only by a value that is none of the enumerators, which counts as no movement.
  return 0.0f;
}

}  // namespace engine
