#pragma once

#include "engine/core/Behaviour.h"
#include "toolkit/events/EditorEvent.h"

namespace toolkit {

// Raises onEnable each time the component is enabled and onDisable each time it is disabled.
class InvokeCallbacksOnEnableOnDisable : public engine::Behaviour {
  ENGINE_TYPE(InvokeCallbacksOnEnableOnDisable, "InvokeCallbacksOnEnableOnDisable", engine::Behaviour)

 public:
  InvokeCallbacksOnEnableOnDisable() = default;
  InvokeCallbacksOnEnableOnDisable(const InvokeCallbacksOnEnableOnDisable&) = default;

  EditorEvent<> onEnable;
  EditorEvent<> onDisable;

  void OnEnable() override { onEnable.Invoke(); }
  void OnDisable() override { onDisable.Invoke(); }
};

}  // namespace toolkit
