/*
 * Forwards a pointer click to onClick, dropping other buttons' clicks and those AcceptsPointer
 * refuses.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !AcceptsPointer()) return;
  onClick.Invoke();
}

}  // namespace engine
