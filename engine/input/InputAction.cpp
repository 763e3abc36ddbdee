/*
 * Turns device readings into the phases and events of an action. Enable registers it with the
 * current input system; Step then gets a reading from Read, compares it with the stored state and
 * calls Raise, which sets the phase and runs the subscribers. A callback may disable the action,
 * so system_ is tested again after a Raise wherever more is to be done. Each frame stamp is set
 * before its event goes out, so callbacks already see the change.
 */
#include "engine/input/InputAction.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputAction::InputAction(std::string name, InputActionType type, ButtonTrigger trigger)
    : name_(std::move(name)), type_(type), trigger_(trigger) {}

InputAction::InputAction(const InputAction& other)
    : name_(other.name_), type_(other.type_), trigger_(other.trigger_), bindings_(other.bindings_) {}

InputAction& InputAction::operator=(const InputAction& other) {
  if (this == &other) return *this;
  // Disabling first lets a running action cancel under its old type and with its old subscribers;
  // Enable then starts afresh with the new bindings.
  const bool wasEnabled = enabled();
  Disable();
  name_ = other.name_;
  type_ = other.type_;
  trigger_ = other.trigger_;
  bindings_ = other.bindings_;
  started = other.started;  // an Event copy is empty: this drops our own subscribers too
  performed = other.performed;
  canceled = other.canceled;
  if (wasEnabled) Enable();
  return *this;
}

// Only unregisters, so that the system keeps no dangling pointer; unlike Disable it raises no
// canceled event.
InputAction::~InputAction() {
  if (system_ != nullptr) system_->Unregister(this);
}

InputAction& InputAction::AddBinding(InputBinding binding) {
  bindings_.push_back(binding);
  // The remembered values go by binding index, so they are dropped whenever the list changes.
  lastBindingValues_.clear();
  return *this;
}

void InputAction::ClearBindings() {
  bindings_.clear();
  lastBindingValues_.clear();
}

void InputAction::Enable() {
  if (system_ != nullptr) return;
  system_ = &InputSystem::Current();
  system_->Register(this);
  phase_ = InputActionPhase::Waiting;
  value_ = Vector2::zero();
  pressed_ = false;
  lastBindingValues_.clear();
  // This reading also fills lastBindingValues_, so a pass-through action takes what is already
  // there as its starting value and performs only at the next change.
  const Reading r = Read();
  waitForRelease_ = type_ == InputActionType::Button && r.actuation >= kPressPoint;
  if (type_ == InputActionType::PassThrough) value_ = r.value;
}

void InputAction::Disable() {
  if (system_ == nullptr) return;
  InputSystem* system = system_;
  const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  const bool passThrough = type_ == InputActionType::PassThrough;
  // Done before canceled is raised, so a callback finds enabled() false and a nested Disable
  // returns at once.
  system->Unregister(this);
  system_ = nullptr;
  // A pass-through action skips this and keeps its last value.
  if (inProgress && !passThrough) {
    value_ = Vector2::zero();
    Raise(canceled, InputActionPhase::Canceled);
  }
  phase_ = InputActionPhase::Disabled;
  pressed_ = false;
}

InputAction::Reading InputAction::Read() {
  Reading r;
  if (system_ == nullptr) return r;
  if (lastBindingValues_.size() != bindings_.size()) lastBindingValues_.assign(bindings_.size(), std::nullopt);
  bool found = false;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const std::optional<Vector2> v = bindings_[i].Read(*system_);
    if (type_ == InputActionType::PassThrough) {
      // The binding that changed last speaks for the action.
      if (v.has_value() && (!lastBindingValues_[i].has_value() || !lastBindingValues_[i]->Equals(*v))) {
        // If several bindings changed in one step, the last in the list is kept.
        r.value = *v;
        r.changed = true;
      }
    } else if (v.has_value()) {
      // Among several actuated bindings the strongest wins.
      const float actuation = bindings_[i].IsButton() ? v->x : v->magnitude();
      // On a tie the earlier binding stays. found lets the first reading in even when its
      // actuation is 0.
      if (!found || actuation > r.actuation) {
        r.value = *v;
        r.actuation = actuation;
        found = true;
      }
    }
    // Stored even when empty, so a pass-through binding that goes away and returns with the same
    // value counts as changed.
    lastBindingValues_[i] = v;
  }
  return r;
}

// The phase is set before the call, so phase() on the action agrees with the context. A
// std::exception that gets here is logged and goes no further, so the calling step carries on.
void InputAction::Raise(Event<const CallbackContext&>& event, InputActionPhase phase) {
  phase_ = phase;
  const CallbackContext context(this, phase, value_);
  try {
    event.Invoke(context);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

void InputAction::Step() {
  if (system_ == nullptr) return;
  const Reading r = Read();
  const std::int64_t frame = detail::InputFrame();
  switch (type_) {
    case InputActionType::PassThrough:
      if (r.changed) {
        value_ = r.value;
        performedFrame_ = frame;
        Raise(performed, InputActionPhase::Performed);
      }
      break;
    case InputActionType::Value: {
      // Readings of 0, 0.3, 0.6, 0 give started and performed at 0.3, performed at 0.6, and
      // canceled with a zero value at the end.
      const bool actuated = r.actuation > 0.0f;
      if (actuated && phase_ == InputActionPhase::Waiting) {
        value_ = r.value;
        Raise(started, InputActionPhase::Started);
        // The started callback may have disabled the action; going on would give it a phase again.
        if (system_ == nullptr) return;
        performedFrame_ = frame;
        Raise(performed, InputActionPhase::Performed);
      } else if (actuated && !value_.Equals(r.value)) {
        value_ = r.value;
        performedFrame_ = frame;
        Raise(performed, InputActionPhase::Performed);
      } else if (!actuated && phase_ != InputActionPhase::Waiting) {
        value_ = Vector2::zero();
        Raise(canceled, InputActionPhase::Canceled);
        // If the callback disabled the action, its phase must stay Disabled.
        if (system_ != nullptr) phase_ = InputActionPhase::Waiting;
      }
      break;
    }
    case InputActionType::Button: {
      // Readings of 0.2, 0.6, 0.9, 0.1 press at 0.6, only update the value at 0.9 and release at
      // 0.1.
      const bool pressed = r.actuation >= kPressPoint;
      if (waitForRelease_) {
        // The step that sees the release only clears the flag: pressed_ is still false, so no
        // release is reported.
        if (!pressed) waitForRelease_ = false;
        break;
      }
      if (pressed == pressed_) {
        if (pressed) value_ = r.value;
        break;
      }
      pressed_ = pressed;
      value_ = r.value;
      if (pressed) {
        pressedFrame_ = frame;
        Raise(started, InputActionPhase::Started);
        // With the Release trigger the phase stays Started until the button is let go.
        if (system_ == nullptr || trigger_ == ButtonTrigger::Release) return;
        performedFrame_ = frame;
        Raise(performed, InputActionPhase::Performed);
      } else {
        releasedFrame_ = frame;
        // value_ now holds the reading at release, below the press point, so ReadValueAsButton
        // gives false even in this performed callback.
        if (trigger_ == ButtonTrigger::Release) {
          performedFrame_ = frame;
          Raise(performed, InputActionPhase::Performed);
        } else {
          Raise(canceled, InputActionPhase::Canceled);
        }
        if (system_ != nullptr) phase_ = InputActionPhase::Waiting;
      }
      break;
    }
  }
}

bool InputAction::IsPressed() const {
  if (type_ == InputActionType::Button) return pressed_;
  return value_.sqrMagnitude() > 0.0f;
}

// Comparing frame numbers means that nothing has to be reset when a frame begins.
bool InputAction::WasPerformedThisFrame() const { return performedFrame_ == detail::InputFrame(); }
bool InputAction::WasPressedThisFrame() const { return pressedFrame_ == detail::InputFrame(); }
bool InputAction::WasReleasedThisFrame() const { return releasedFrame_ == detail::InputFrame(); }

template<>
float InputAction::ReadValue<float>() const {
  // A button gives x with its sign, the other types the length: (-0.6, 0.8) reads as -0.6 or as 1.
  return type_ == InputActionType::Button ? value_.x : value_.magnitude();
}

template<>
Vector2 InputAction::ReadValue<Vector2>() const {
  return value_;
}

template<>
float InputAction::CallbackContext::ReadValue<float>() const {
  // Uses the context's own copy of the value, so a callback that disables the action can still
  // read what was raised.
  return action_->type() == InputActionType::Button ? value_.x : value_.magnitude();
}

template<>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const {
  return value_;
}

bool InputAction::CallbackContext::ReadValueAsButton() const { return ReadValue<float>() >= kPressPoint; }

}  // namespace engine
