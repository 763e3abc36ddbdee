#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "toolkit/events/EditorEvent.h"

namespace Tarnvale::Utils {

class ToggleArray;

// An on/off button: colours, objects and a target graphic per state, and optionally one radio group it belongs to.
class ToggleButton : public engine::Behaviour {
  ENGINE_TYPE(ToggleButton, "Tarnvale.Utils.ToggleButton", engine::Behaviour)

 public:
  // A graphic recoloured by state.
  struct ColoredUIObject {
    engine::Ref<engine::Graphic> component;
    engine::Color onColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color offColor{1.0f, 0.0f, 0.0f, 1.0f};
  };

  ToggleButton() = default;
  ToggleButton(const ToggleButton&) = default;

  // None for a free toggle.
  engine::Ref<ToggleArray> toggleArray;
  // Raised when a notified change leaves it on / off.
  toolkit::EditorEvent<> onClick;
  toolkit::EditorEvent<> offClick;
  engine::Ref<engine::Graphic> onTarget;
  engine::Ref<engine::Graphic> offTarget;
  std::vector<ColoredUIObject> coloredUIObjects;
  std::vector<engine::Ref<engine::GameObject>> onObjects;
  std::vector<engine::Ref<engine::GameObject>> offObjects;
  bool value = false;
  // Raised with the new state on every notified change; never empty.
  engine::Event<bool> onValueChanged{engine::startsWithEmptyHandler};
  // The button on this object, found when the component is created.
  engine::Ref<engine::Button> button;

  bool GetValue() const { return value; }
  // Group handling, visuals, then the callbacks when `notifyListeners`.
  void SetValue(bool newValue, bool notifyListeners);
  // Exactly SetValue(newValue, true): this toggle's listeners are raised too.
  void SetValueWithoutNotify(bool newValue);
  engine::Ref<engine::Button> GetButtonComponent() const { return button; }

  // The button's click: on from off; off from on only when free (a radio button cannot be clicked off).
  void Toggle();
  void UpdateVisuals();

  void Awake() override;
  void Start() override;

 private:
  void Apply(bool notifyListeners);
};

// A radio group: at most one of its buttons is on.
class ToggleArray : public engine::Behaviour {
  ENGINE_TYPE(ToggleArray, "Tarnvale.Utils.ToggleArray", engine::Behaviour)

 public:
  ToggleArray() = default;
  ToggleArray(const ToggleArray&) = default;

  std::vector<engine::Ref<ToggleButton>> toggleButtons;

  // SetValue(false, true) on every other member, in list order, already off or not.
  void ToggleGroupOffExcept(const engine::Ref<ToggleButton>& button);
  void AddToggle(const engine::Ref<ToggleButton>& toggle);
  // The removed toggle keeps its toggleArray.
  void RemoveToggle(const engine::Ref<ToggleButton>& toggle);

  // What the editor does whenever the list is edited: every listed button names this group.
  void OnValidate();
};

}  // namespace Tarnvale::Utils
