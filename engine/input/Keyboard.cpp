/*
 * Queues key changes; when InputSystem::Update runs them, they set a lasting held bit and a
 * one-frame edge bit.
 */
#include "engine/input/Keyboard.h"

#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace engine {

std::size_t Keyboard::Index(Key key) {
  const auto i = static_cast<std::size_t>(key);
  // Press and Release check here, before queueing, so a bad key throws at the caller.
  if (key == Key::None || i >= kCount) throw std::invalid_argument("Keyboard: not a key");
  return i;
}

void Keyboard::Press(Key key) {
  const std::size_t i = Index(key);
  system_->Enqueue([this, i] {
    // A repeated press makes no new edge.
    if (held_.test(i)) return;
    held_.set(i);
    down_.set(i);
  });
}

void Keyboard::Release(Key key) {
  const std::size_t i = Index(key);
  system_->Enqueue([this, i] {
    if (!held_.test(i)) return;
    held_.reset(i);
    up_.set(i);
  });
}

void Keyboard::BeginFrame() {
  down_.reset();
  up_.reset();
}

Keyboard& Keyboard::current() { return InputSystem::Current().keyboard(); }

}  // namespace engine
