#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A click from the pointer raises onClick while the button accepts the pointer; onClick.Invoke() raises it from code
// whatever the state.
class Button : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Button, "Engine.Button", Selectable)

 public:
  Button() = default;
  Button(const Button& other) = default;

  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
