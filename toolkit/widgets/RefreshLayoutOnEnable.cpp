/*
 * Switches a layout group off and on from a coroutine, which Refresh starts and enabling the
 * component triggers.
 */
#include "toolkit/widgets/RefreshLayoutOnEnable.h"

namespace toolkit {

void RefreshLayoutOnEnable::OnEnable() {
  if (group.IsNull()) group = GetComponent<engine::LayoutGroup>();
  Refresh();
}

void RefreshLayoutOnEnable::Refresh() {
  if (!group) return;
  StartRoutine(RefreshRoutine(group));
}

// The target is a copy held by the coroutine, so changing group later does not redirect a refresh
// already running.
engine::Routine RefreshLayoutOnEnable::RefreshRoutine(engine::Ref<engine::LayoutGroup> target) {
  target->SetEnabled(false);
  for (std::int32_t count = 0; count < framesToWait; ++count) co_await engine::WaitForEndOfFrame();
  // The group may have gone while we waited.
  if (!target) co_return;
  target->SetEnabled(true);
  if (disableLayoutAfterRefresh) {
    co_await engine::WaitForEndOfFrame();
    if (target) target->SetEnabled(false);
  }
}

}  // namespace toolkit
