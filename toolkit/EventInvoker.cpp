#include "toolkit/EventInvoker.h"

namespace Tarnvale::Gameplay {

void EventInvoker::OnEnable() { Invoke(&EventInvoker::InvokeEvent, StartDelay); }

void EventInvoker::OnDisable() { CancelInvoke(&EventInvoker::InvokeEvent); }

void EventInvoker::InvokeEvent() {
  // Scheduled before raising, so a listener that disables this component also stops the repeat.
  if (RepeatAfter > 0.0f) Invoke(&EventInvoker::InvokeEvent, RepeatAfter);
  Event.Invoke();
}

}  // namespace Tarnvale::Gameplay
