/*
 * Keeps a toggle's state and passes it on to its radio group, visuals and listeners. A click and
 * SetValue both store the value first and then go through Apply. A button turning on has its group
 * call SetValue(false, true) on the others; being off, they do not call the group back, which ends
 * the recursion.
 */
#include "toolkit/widgets/ToggleButton.h"

#include <algorithm>

namespace Tarnvale::Utils {

// --- ToggleButton

void ToggleButton::Awake() {
  button = GetComponent<engine::Button>();
  if (button) button->onClick.Subscribe(this, &ToggleButton::Toggle);
}

void ToggleButton::Start() { UpdateVisuals(); }

void ToggleButton::Toggle() {
  if (!value) {
    value = true;
  } else if (toggleArray) {
    // Leaving before Apply means a click on the radio button that is already on raises no event.
    return;
  } else {
    value = false;
  }
  Apply(true);
}

void ToggleButton::SetValue(bool newValue, bool notifyListeners) {
  value = newValue;
  Apply(notifyListeners);
}

void ToggleButton::SetValueWithoutNotify(bool newValue) { SetValue(newValue, true); }

void ToggleButton::Apply(bool notifyListeners) {
  // The others go off before this button notifies, so their off events come ahead of its on
  // events.
  if (value && toggleArray) toggleArray->ToggleGroupOffExcept(engine::Ref<ToggleButton>(this));
  UpdateVisuals();
  if (!notifyListeners) return;
  if (value) {
    onClick.Invoke();
  } else {
    offClick.Invoke();
  }
  onValueChanged.Invoke(value);
}

void ToggleButton::UpdateVisuals() {
  for (const ColoredUIObject& entry : coloredUIObjects) {
    if (engine::Graphic* graphic = entry.component.TryGet()) graphic->color = value ? entry.onColor : entry.offColor;
  }
  for (const engine::Ref<engine::GameObject>& go : onObjects) {
    if (go) go->SetActive(value);
  }
  for (const engine::Ref<engine::GameObject>& go : offObjects) {
    if (go) go->SetActive(!value);
  }
  if (engine::Button* b = button.TryGet()) b->targetGraphic = value ? onTarget : offTarget;
}

// --- ToggleArray

void ToggleArray::ToggleGroupOffExcept(const engine::Ref<ToggleButton>& button) {
  // A member's callbacks may edit the list; the count is fixed at the start.
  const std::size_t count = toggleButtons.size();
  for (std::size_t i = 0; i < count && i < toggleButtons.size(); ++i) {
    // This is a copy because a callback may reallocate the list while the member is still in use.
    const engine::Ref<ToggleButton> member = toggleButtons[i];
    if (member == button || !member) continue;
    member->SetValue(false, true);
  }
}

void ToggleArray::AddToggle(const engine::Ref<ToggleButton>& toggle) {
  // The duplicate check keeps a button from being switched off twice in one pass.
  if (toggle.IsNull() || std::find(toggleButtons.begin(), toggleButtons.end(), toggle) != toggleButtons.end()) return;
  toggleButtons.push_back(toggle);
  toggle->toggleArray = engine::Ref<ToggleArray>(this);
}

// Removes each entry equal to the toggle, should the list hold it more than once.
void ToggleArray::RemoveToggle(const engine::Ref<ToggleButton>& toggle) { std::erase(toggleButtons, toggle); }

void ToggleArray::OnValidate() {
  for (const engine::Ref<ToggleButton>& member : toggleButtons) {
    if (member) member->toggleArray = engine::Ref<ToggleArray>(this);
  }
}

}  // namespace Tarnvale::Utils
