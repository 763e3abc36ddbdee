#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/LayoutGroup.h"

namespace toolkit {

// Makes a layout group lay its children out again: off, framesToWait end-of-frame waits, on (and, when asked, off
// again one frame later).
class RefreshLayoutOnEnable : public engine::Behaviour {
  ENGINE_TYPE(RefreshLayoutOnEnable, "RefreshLayoutOnEnable", engine::Behaviour)

 public:
  RefreshLayoutOnEnable() = default;
  RefreshLayoutOnEnable(const RefreshLayoutOnEnable&) = default;

  bool disableLayoutAfterRefresh = false;
  std::int32_t framesToWait = 1;
  // When empty, the layout group on this object, looked up when the component is enabled.
  engine::Ref<engine::LayoutGroup> group;

  // Starts the refresh now; nothing without a layout group.
  void Refresh();

  void OnEnable() override;

 private:
  engine::Routine RefreshRoutine(engine::Ref<engine::LayoutGroup> target);
};

}  // namespace toolkit
