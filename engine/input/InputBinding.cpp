/*
 * Builds bindings through one factory per kind of control and turns a binding into a 2D value from
 * the current device state. The factories set the source tag and the fields that source needs,
 * leaving the others at their defaults. Read switches on the same tag, so fields belonging to
 * another source are not looked at. It queues no device change, so its answer depends on how far
 * the input update has got.
 */
#include "engine/input/InputBinding.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {

InputBinding Make(InputBinding::Source source) {
  InputBinding b;
  b.source = source;
  return b;
}

// Returns null where GetTouch would throw, since a binding may name a touch that isn't there now.
// The pointer refers into the touch list and holds only until that list changes.
const Touch* TouchAt(const InputSystem& system, int index) {
  const Touchscreen& screen = system.touchscreen();
  if (index < 0 || index >= screen.touchCount()) return nullptr;
  return &screen.GetTouch(index);
}

// An ended touch stays listed until the next update, so being listed is not enough to count as
// pressed.
bool Down(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

}  // namespace

InputBinding InputBinding::OfKey(engine::Key k) {
  InputBinding b = Make(Source::Key);
  b.key = k;
  return b;
}

InputBinding InputBinding::OfKeys2D(engine::Key u, engine::Key d, engine::Key l, engine::Key r) {
  InputBinding b = Make(Source::Keys2D);
  b.up = u;
  b.down = d;
  b.left = l;
  b.right = r;
  return b;
}

InputBinding InputBinding::OfMouseButton(engine::MouseButton button) {
  InputBinding b = Make(Source::MouseButton);
  b.mouseButton = button;
  return b;
}

InputBinding InputBinding::OfMousePosition() { return Make(Source::MousePosition); }
InputBinding InputBinding::OfMouseDelta() { return Make(Source::MouseDelta); }
InputBinding InputBinding::OfMouseScroll() { return Make(Source::MouseScroll); }

InputBinding InputBinding::OfGamepadButton(engine::GamepadButton button) {
  InputBinding b = Make(Source::GamepadButton);
  b.gamepadButton = button;
  return b;
}

InputBinding InputBinding::OfGamepadStick(engine::GamepadStick s) {
  InputBinding b = Make(Source::GamepadStick);
  b.stick = s;
  return b;
}

InputBinding InputBinding::OfTouchPress(int index) {
  InputBinding b = Make(Source::TouchPress);
  b.touchIndex = index;
  return b;
}

InputBinding InputBinding::OfTouchPosition(int index) {
  InputBinding b = Make(Source::TouchPosition);
  b.touchIndex = index;
  return b;
}

InputBinding InputBinding::OfTouchDelta(int index) {
  InputBinding b = Make(Source::TouchDelta);
  b.touchIndex = index;
  return b;
}

bool InputBinding::IsButton() const {
  return source == Source::Key || source == Source::MouseButton || source == Source::GamepadButton ||
         source == Source::TouchPress;
}

std::optional<Vector2> InputBinding::Read(const InputSystem& system) const {
  auto button = [](bool held) { return Vector2(held ? 1.0f : 0.0f, 0.0f); };
  switch (source) {
    case Source::Key:
      return button(system.keyboard().IsHeld(key));
    case Source::Keys2D: {
      const Keyboard& kb = system.keyboard();
      // None must be tested first because IsHeld throws for it; an unset direction then counts as
      // not held.
      auto held = [&](engine::Key k) { return k != engine::Key::None && kb.IsHeld(k) ? 1.0f : 0.0f; };
      // Opposite keys cancel out. Right and up give (1, 1), whose squared length 2 exceeds 1, so
      // it becomes about (0.71, 0.71).
      Vector2 v(held(right) - held(left), held(up) - held(down));
      return v.sqrMagnitude() > 1.0f ? v.normalized() : v;
    }
    case Source::MouseButton:
      return button(system.mouse().IsHeld(mouseButton));
    case Source::MousePosition:
      return system.mouse().position();
    case Source::MouseDelta:
      return system.mouse().delta();
    case Source::MouseScroll:
      return system.mouse().scrollDelta();
    case Source::GamepadButton:
      return button(system.gamepad().IsHeld(gamepadButton));
    case Source::GamepadStick:
      return system.gamepad().stick(stick);
    case Source::TouchPress: {
      const Touch* t = TouchAt(system, touchIndex);
      // A missing touch reads as released rather than empty.
      return button(t != nullptr && Down(*t));
    }
    case Source::TouchPosition: {
      const Touch* t = TouchAt(system, touchIndex);
      if (t == nullptr || !Down(*t)) return std::nullopt;
      return t->position;
    }
    case Source::TouchDelta: {
      const Touch* t = TouchAt(system, touchIndex);
      // The phase is not tested, so a touch in its last frame still reports its movement.
      if (t == nullptr) return std::nullopt;
      return t->deltaPosition;
    }
  }
  return std::nullopt;
}

}  // namespace engine
