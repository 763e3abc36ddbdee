/*
 * Keeps the state and its graphic in step through Set, which both setters and a left click reach.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Set(bool value, bool notify) {
  if (value == isOn_) return;
  isOn_ = value;
  if (Graphic* g = graphic.TryGet()) g->SetEnabled(isOn_);
  // Invoked last, so listeners see the graphic updated.
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !AcceptsPointer()) return;
  SetIsOn(!isOn_);
}

}  // namespace engine
