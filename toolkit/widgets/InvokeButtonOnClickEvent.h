#pragma once

#include "engine/core/Behaviour.h"

namespace Tarnvale::Utils {

// Lets an editor event press the button on the same object.
class InvokeButtonOnClickEvent : public engine::Behaviour {
  ENGINE_TYPE(InvokeButtonOnClickEvent, "Tarnvale.Utils.InvokeButtonOnClickEvent", engine::Behaviour)

 public:
  InvokeButtonOnClickEvent() = default;
  InvokeButtonOnClickEvent(const InvokeButtonOnClickEvent&) = default;

  // Calls every click listener of the button, interactable or not; nothing without a button.
  void BUTTON_Invoke();
};

}  // namespace Tarnvale::Utils
