#pragma once

#include <bitset>

#include "engine/input/Key.h"

namespace engine {

class InputSystem;

// Key state of one Context. Presses and releases are queued and take effect at the next input update, as a device's
// would; the "this frame" edges hold from that update to the next.
class Keyboard {
 public:
  explicit Keyboard(InputSystem& system) : system_(&system) {}
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void Press(Key key);
  void Release(Key key);

  bool IsHeld(Key key) const { return held_.test(Index(key)); }
  bool WasPressedThisFrame(Key key) const { return down_.test(Index(key)); }
  bool WasReleasedThisFrame(Key key) const { return up_.test(Index(key)); }

  static Keyboard& current();

 private:
  friend class InputSystem;
  static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
  static std::size_t Index(Key key);
  void BeginFrame();

  InputSystem* system_;
  std::bitset<kCount> held_, down_, up_;
};

}  // namespace engine
