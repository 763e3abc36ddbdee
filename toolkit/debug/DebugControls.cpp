/*
 * Connects the menu's widgets to the debug store. On Awake the drop-down, slider and toggle attach
 * their own change handler and then load the stored value into the widget; later changes travel
 * back through SetDebugValue under the control's key. Subscribe adds callers' callbacks on the
 * same widget events, next to that handler.
 */
#include "toolkit/debug/DebugControls.h"

#include <utility>

#include "engine/math/NumberFormat.h"
#include "toolkit/debug/DebugManager.h"

namespace io::Quorbit::DebugManager::UI {

// --- DebugButton

DebugButton& DebugButton::Subscribe(std::function<void()> callback) {
  Button->onClick.Subscribe(std::move(callback));
  return *this;
}

DebugButton& DebugButton::Subscribe(const engine::Object& owner, std::function<void()> callback) {
  // The life token ties the subscription to the owner, so the callback may use the owner's state
  // without unsubscribing by hand.
  Button->onClick.Subscribe(owner.LifeToken(), std::move(callback));
  return *this;
}

// --- DebugDropDown

DebugDropDown& DebugDropDown::SetValues(const std::vector<std::string>& values) {
  Dropdown->AddOptions(values);
  return *this;
}

DebugDropDown& DebugDropDown::Subscribe(std::function<void(int)> callback) {
  Dropdown->onValueChanged.Subscribe(std::move(callback));
  return *this;
}

DebugDropDown& DebugDropDown::Subscribe(const engine::Object& owner, std::function<void(int)> callback) {
  Dropdown->onValueChanged.Subscribe(owner.LifeToken(), std::move(callback));
  return *this;
}

void DebugDropDown::Awake() {
  engine::Dropdown* dropdown = Dropdown.TryGet();
  // Without a widget there is nothing to listen to or fill, so the control stays passive.
  if (dropdown == nullptr) return;
  dropdown->onValueChanged.Subscribe(this, &DebugDropDown::OnValueChanged);
  // Index 0 is used when the key holds no int.
  dropdown->SetValue(GetDebugValue<int>());
}

void DebugDropDown::OnValueChanged(int index) { SetDebugValue(index); }

// --- DebugLabel

DebugLabel& DebugLabel::SetLabel(const std::string& label) {
  if (engine::Text* text = Text.TryGet()) text->text = label;
  // Stored even when no text widget is assigned, so polling the key still gives the label.
  SetDebugValue(label);
  return *this;
}

// --- DebugSlider

DebugSlider& DebugSlider::SetMinMaxValues(float min, float max) {
  Slider->SetMinValue(min);
  Slider->SetMaxValue(max);
  return *this;
}

DebugSlider& DebugSlider::Subscribe(std::function<void(float)> callback) {
  Slider->onValueChanged.Subscribe(std::move(callback));
  return *this;
}

DebugSlider& DebugSlider::Subscribe(const engine::Object& owner, std::function<void(float)> callback) {
  Slider->onValueChanged.Subscribe(owner.LifeToken(), std::move(callback));
  return *this;
}

void DebugSlider::SetValue(float value) {
  // Formatting affects only the text; the store receives the float unchanged.
  if (engine::Text* text = ValueText.TryGet()) text->text = engine::FormatNumber("N2", static_cast<double>(value));
  SetDebugValue(value);
}

void DebugSlider::Awake() {
  engine::Slider* slider = Slider.TryGet();
  if (slider == nullptr) return;
  // The handler is attached before the value is applied, so a change event raised by SetValue also
  // refreshes the value text.
  slider->onValueChanged.Subscribe(this, &DebugSlider::SetValue);
  slider->SetValue(GetDebugValue<float>());
}

// --- DebugToggle

DebugToggle& DebugToggle::Subscribe(std::function<void(bool)> callback) {
  Toggle->onValueChanged.Subscribe(std::move(callback));
  return *this;
}

DebugToggle& DebugToggle::Subscribe(const engine::Object& owner, std::function<void(bool)> callback) {
  Toggle->onValueChanged.Subscribe(owner.LifeToken(), std::move(callback));
  return *this;
}

void DebugToggle::Awake() {
  engine::Toggle* toggle = Toggle.TryGet();
  if (toggle == nullptr) return;
  toggle->onValueChanged.Subscribe(this, &DebugToggle::OnValueChanged);
  // Off when the key holds no bool.
  toggle->SetIsOn(GetDebugValue<bool>());
}

void DebugToggle::OnValueChanged(bool value) { SetDebugValue(value); }

// --- DebugMenuCloseButton

void DebugMenuCloseButton::Awake() {
  // Without a Button on the same object the component does nothing.
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) {
    button->onClick.Subscribe(this, &DebugMenuCloseButton::OnClick);
  }
}

void DebugMenuCloseButton::OnClick() { DebugManager::Hide(); }

}  // namespace io::Quorbit::DebugManager::UI
