#pragma once

#include "engine/core/Behaviour.h"
#include "toolkit/EditorEvent.h"

namespace Tarnvale::Gameplay {

// Raises its event StartDelay seconds of game time after each enable, then every RepeatAfter seconds when that is
// above zero. Disabling cancels the pending call, so enabling again never runs two chains.
class EventInvoker : public engine::Behaviour {
  ENGINE_TYPE(EventInvoker, "Tarnvale.Gameplay.EventInvoker", engine::Behaviour)

 public:
  EventInvoker() = default;
  EventInvoker(const EventInvoker&) = default;

  float StartDelay = 1.0f;
  float RepeatAfter = 0.0f;
  toolkit::EditorEvent<> Event;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void InvokeEvent();
};

}  // namespace Tarnvale::Gameplay
