#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputBinding.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputSystem;

enum class InputActionType {
  // Started when it leaves zero, performed at every change, cancelled when it is back at zero.
  Value,
  // Pressed at half actuation; see ButtonTrigger.
  Button,
  // Performed at every change of its value; never started or cancelled.
  PassThrough,
};

enum class ButtonTrigger {
  // Started and performed on press, cancelled on release.
  Press,
  // Started on press, performed on release.
  Release,
};

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// A named action fed by bindings. While enabled, the input update steps it after every device change, so a press and
// a release inside one frame still give their phases in order. Copies carry name, type and bindings, never the
// subscribers or the enabled state.
class InputAction {
 public:
  // Handed to the callbacks; valid only during the call.
  class CallbackContext {
   public:
    InputActionPhase phase() const { return phase_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool canceled() const { return phase_ == InputActionPhase::Canceled; }
    const InputAction& action() const { return *action_; }
    template<class T>
    T ReadValue() const;
    bool ReadValueAsButton() const;

   private:
    friend class InputAction;
    CallbackContext(const InputAction* action, InputActionPhase phase, Vector2 value)
        : action_(action), phase_(phase), value_(value) {}
    const InputAction* action_;
    InputActionPhase phase_;
    Vector2 value_;
  };

  InputAction() = default;
  InputAction(std::string name, InputActionType type, ButtonTrigger trigger = ButtonTrigger::Press);
  InputAction(const InputAction& other);
  InputAction& operator=(const InputAction& other);
  ~InputAction();

  const std::string& name() const { return name_; }
  InputActionType type() const { return type_; }
  ButtonTrigger trigger() const { return trigger_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  InputAction& AddBinding(InputBinding binding);
  void ClearBindings();

  // Enable registers with the current Context's input. Disable cancels a started or performed action first.
  void Enable();
  void Disable();
  bool enabled() const { return system_ != nullptr; }
  InputActionPhase phase() const { return phase_; }

  template<class T>
  T ReadValue() const;
  bool IsPressed() const;
  // "This frame" is the Context's frame count at the time of the change.
  bool WasPerformedThisFrame() const;
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  bool triggered() const { return WasPerformedThisFrame(); }

  Event<const CallbackContext&> started;
  Event<const CallbackContext&> performed;
  Event<const CallbackContext&> canceled;

 private:
  friend class InputSystem;
  static constexpr float kPressPoint = 0.5f;
  struct Reading {
    Vector2 value;
    float actuation = 0.0f;
    bool changed = false;  // pass-through: some binding changed
  };
  Reading Read();
  void Step();
  void Raise(Event<const CallbackContext&>& event, InputActionPhase phase);
  void Detach() { system_ = nullptr; }

  std::string name_;
  InputActionType type_ = InputActionType::Value;
  ButtonTrigger trigger_ = ButtonTrigger::Press;
  std::vector<InputBinding> bindings_;
  std::vector<std::optional<Vector2>> lastBindingValues_;

  InputSystem* system_ = nullptr;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  Vector2 value_;
  bool pressed_ = false;
  // A button held when the action was enabled must be released before it can press.
  bool waitForRelease_ = false;
  std::int64_t performedFrame_ = -1, pressedFrame_ = -1, releasedFrame_ = -1;
};

template<>
float InputAction::ReadValue<float>() const;
template<>
Vector2 InputAction::ReadValue<Vector2>() const;
template<>
float InputAction::CallbackContext::ReadValue<float>() const;
template<>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const;

}  // namespace engine
