#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/SnapshotBuffer.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace engine {

class InputAction;

// Order of the input hook in the frame's input phase; the UI's pointer processing runs after it.
inline constexpr int kInputHookOrder = 0;

// The input of one Context: its devices, the queue of device changes, the enabled actions and the screen size.
class InputSystem {
 public:
  InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  ~InputSystem();

  static InputSystem& Current();

  Keyboard& keyboard() { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  Gamepad& gamepad() { return gamepad_; }
  Touchscreen& touchscreen() { return touchscreen_; }
  const Keyboard& keyboard() const { return keyboard_; }
  const Mouse& mouse() const { return mouse_; }
  const Gamepad& gamepad() const { return gamepad_; }
  const Touchscreen& touchscreen() const { return touchscreen_; }

  // The input phase of the frame: clears the edges of the previous frame, then applies the queued changes in order,
  // stepping every enabled action after each one.
  void Update();

  int screenWidth = 1920;
  int screenHeight = 1080;

 private:
  friend class Keyboard;
  friend class Mouse;
  friend class Gamepad;
  friend class Touchscreen;
  friend class InputAction;

  struct Registered {
    InputAction* action;
    std::uint64_t serial;
  };

  void Enqueue(std::function<void()> change) { queue_.push_back(std::move(change)); }
  // Changes that must wait one more update (a touch that began and ended in the same batch).
  void Defer(std::function<void()> change) { deferred_.push_back(std::move(change)); }
  void Register(InputAction* action);
  void Unregister(InputAction* action);
  void StepActions();

  Keyboard keyboard_;
  Mouse mouse_;
  Gamepad gamepad_;
  Touchscreen touchscreen_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> deferred_;
  std::vector<Registered> actions_;
  SnapshotBuffer<Registered> actionSnapshot_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t changes_ = 0;  // registrations and removals so far
};

}  // namespace engine
