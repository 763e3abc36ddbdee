#include "toolkit/widgets/EventInvoker.h"

namespace Tarnvale::Gameplay {

void EventInvoker::OnEnable() {
  // Invokes outlive a disable, so the chain of an earlier enable may still be pending.
  ++*chain_;
  CancelInvoke(&EventInvoker::InvokeEvent);
  Invoke(&EventInvoker::InvokeEvent, StartDelay);
}

void EventInvoker::InvokeEvent() {
  const std::uint64_t chain = *chain_;
  Event.Invoke();
  // A listener that enabled this component again has started a new chain in the meantime.
  if (RepeatAfter > 0.0f && chain == *chain_) Invoke(&EventInvoker::InvokeEvent, RepeatAfter);
}

}  // namespace Tarnvale::Gameplay
