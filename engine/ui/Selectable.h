#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

// Base of the interactive widgets: a widget reacts to the pointer only while interactable, active and enabled, and
// every CanvasGroup above it allows interaction. Code can always drive it.
class Selectable : public Behaviour {
  ENGINE_TYPE_INFO(Selectable, "Engine.Selectable", Behaviour)

 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other) = default;
  // Active, enabled and interactable.
  bool AcceptsPointer() const { return isActiveAndEnabled() && IsInteractable(); }
};

}  // namespace engine
