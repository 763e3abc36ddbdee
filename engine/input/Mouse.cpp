/*
 * Queues pointer changes that InputSystem::Update later applies, after BeginFrame has cleared the
 * movement, wheel and button edges.
 */
#include "engine/input/Mouse.h"

#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace engine {

std::size_t Mouse::Index(MouseButton button) {
  const auto i = static_cast<std::size_t>(button);
  // A negative value turns huge in the unsigned cast, so one test covers both ends.
  if (i >= 3) throw std::invalid_argument("Mouse: no such button");
  return i;
}

void Mouse::MoveTo(Vector2 position) {
  system_->Enqueue([this, position] {
    present_ = true;
    // Sums all moves of one update: x from 0 to 3, then to 10, gives 3 + 7 = 10. It needs the old
    // position_, so it comes first.
    delta_ += position - position_;
    position_ = position;
  });
}

void Mouse::Press(MouseButton button) {
  const std::size_t i = Index(button);
  system_->Enqueue([this, i] {
    present_ = true;
    if (held_[i]) return;
    held_[i] = true;
    down_[i] = true;
  });
}

void Mouse::Release(MouseButton button) {
  const std::size_t i = Index(button);
  system_->Enqueue([this, i] {
    if (!held_[i]) return;
    held_[i] = false;
    up_[i] = true;
  });
}

void Mouse::Scroll(Vector2 delta) {
  system_->Enqueue([this, delta] {
    present_ = true;
    scroll_ += delta;
  });
}

void Mouse::BeginFrame() {
  delta_ = Vector2::zero();
  scroll_ = Vector2::zero();
  down_ = {};
  up_ = {};
}

Mouse& Mouse::current() { return InputSystem::Current().mouse(); }

}  // namespace engine
