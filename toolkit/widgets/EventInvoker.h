#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "toolkit/events/EditorEvent.h"

namespace Tarnvale::Gameplay {

// Raises its event StartDelay seconds of game time after each enable, then every RepeatAfter seconds when that is
// above zero. The chain goes on while the component is disabled; the next enable replaces it with a new one.
class EventInvoker : public engine::Behaviour {
  ENGINE_TYPE(EventInvoker, "Tarnvale.Gameplay.EventInvoker", engine::Behaviour)

 public:
  EventInvoker() = default;
  EventInvoker(const EventInvoker&) = default;

  float StartDelay = 1.0f;
  float RepeatAfter = 0.0f;
  toolkit::EditorEvent<> Event;

  void OnEnable() override;

 private:
  void InvokeEvent();

  // Counts the chains started, so a call raised before the latest enable does not schedule again.
  engine::NonSerialized<std::uint64_t> chain_{0};
};

}  // namespace Tarnvale::Gameplay
