/*
 * Looks up the button on each call and raises its click event directly.
 */
#include "toolkit/widgets/InvokeButtonOnClickEvent.h"

#include "engine/ui/Button.h"

namespace Tarnvale::Utils {

void InvokeButtonOnClickEvent::BUTTON_Invoke() {
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) button->onClick.Invoke();
}

}  // namespace Tarnvale::Utils
