#pragma once

#include <array>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputSystem;

// Pointer position in screen pixels (origin bottom left), three buttons and the wheel. Changes are queued until the
// next input update.
class Mouse {
 public:
  explicit Mouse(InputSystem& system) : system_(&system) {}
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  void MoveTo(Vector2 position);
  void Press(MouseButton button);
  void Release(MouseButton button);
  void Scroll(Vector2 delta);

  Vector2 position() const { return position_; }
  // Movement since the previous input update.
  Vector2 delta() const { return delta_; }
  // Wheel movement since the previous input update; y is the usual wheel.
  Vector2 scrollDelta() const { return scroll_; }
  bool IsHeld(MouseButton button) const { return held_[Index(button)]; }
  bool WasPressedThisFrame(MouseButton button) const { return down_[Index(button)]; }
  bool WasReleasedThisFrame(MouseButton button) const { return up_[Index(button)]; }
  // False until the first mouse input; the event system ignores an absent mouse.
  bool present() const { return present_; }

  static Mouse& current();

 private:
  friend class InputSystem;
  static std::size_t Index(MouseButton button);
  void BeginFrame();

  InputSystem* system_;
  bool present_ = false;
  Vector2 position_;
  Vector2 delta_;
  Vector2 scroll_;
  std::array<bool, 3> held_{}, down_{}, up_{};
};

}  // namespace engine
