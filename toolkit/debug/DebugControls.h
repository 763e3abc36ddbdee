#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "toolkit/debug/DebugBase.h"

namespace io::Quorbit::DebugManager::UI {

// Callbacks given with an owner end when the owner is destroyed.

// A button; it writes no value.
class DebugButton : public Base::DebugBase {
  ENGINE_TYPE(DebugButton, "io.Quorbit.DebugManager.UI.DebugButton", Base::DebugBase)

 public:
  DebugButton() = default;
  DebugButton(const DebugButton&) = default;

  engine::Ref<engine::Button> Button;

  DebugButton& Subscribe(std::function<void()> callback);
  DebugButton& Subscribe(const engine::Object& owner, std::function<void()> callback);
};

// A drop-down list; it writes the chosen option's index.
class DebugDropDown : public Base::DebugBase {
  ENGINE_TYPE(DebugDropDown, "io.Quorbit.DebugManager.UI.DebugDropDown", Base::DebugBase)

 public:
  DebugDropDown() = default;
  DebugDropDown(const DebugDropDown&) = default;

  engine::Ref<engine::Dropdown> Dropdown;

  // Appended after the options already there.
  DebugDropDown& SetValues(const std::vector<std::string>& values);
  DebugDropDown& Subscribe(std::function<void(int)> callback);
  DebugDropDown& Subscribe(const engine::Object& owner, std::function<void(int)> callback);

  // Wakes with the stored index.
  void Awake() override;

 private:
  void OnValueChanged(int index);
};

// A text; it writes the label.
class DebugLabel : public Base::DebugBase {
  ENGINE_TYPE(DebugLabel, "io.Quorbit.DebugManager.UI.DebugLabel", Base::DebugBase)

 public:
  DebugLabel() = default;
  DebugLabel(const DebugLabel&) = default;

  engine::Ref<engine::Text> Text;

  DebugLabel& SetLabel(const std::string& label);
};

// A slider with a value text; it writes the float value.
class DebugSlider : public Base::DebugBase {
  ENGINE_TYPE(DebugSlider, "io.Quorbit.DebugManager.UI.DebugSlider", Base::DebugBase)

 public:
  DebugSlider() = default;
  DebugSlider(const DebugSlider&) = default;

  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::Text> ValueText;

  // Minimum first, then maximum.
  DebugSlider& SetMinMaxValues(float min, float max);
  DebugSlider& Subscribe(std::function<void(float)> callback);
  DebugSlider& Subscribe(const engine::Object& owner, std::function<void(float)> callback);
  // The slider's change handler: shows the value as "N2" and stores it.
  void SetValue(float value);

  // Wakes with the stored value.
  void Awake() override;
};

// An on/off toggle; it writes the boolean.
class DebugToggle : public Base::DebugBase {
  ENGINE_TYPE(DebugToggle, "io.Quorbit.DebugManager.UI.DebugToggle", Base::DebugBase)

 public:
  DebugToggle() = default;
  DebugToggle(const DebugToggle&) = default;

  engine::Ref<engine::Toggle> Toggle;

  DebugToggle& Subscribe(std::function<void(bool)> callback);
  DebugToggle& Subscribe(const engine::Object& owner, std::function<void(bool)> callback);

  // Wakes with the stored state.
  void Awake() override;

 private:
  void OnValueChanged(bool value);
};

// On the menu's close button: a click hides the menu.
class DebugMenuCloseButton : public engine::Behaviour {
  ENGINE_TYPE(DebugMenuCloseButton, "io.Quorbit.DebugManager.UI.DebugMenuCloseButton", engine::Behaviour)

 public:
  DebugMenuCloseButton() = default;
  DebugMenuCloseButton(const DebugMenuCloseButton&) = default;

  void Awake() override;

 private:
  void OnClick();
};

}  // namespace io::Quorbit::DebugManager::UI
