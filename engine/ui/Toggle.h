#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch. onValueChanged fires only when the state really changes; SetIsOnWithoutNotify never fires it.
// `graphic` (a check mark) is enabled exactly while on.
class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Toggle, "Engine.Toggle", Selectable)

 public:
  Toggle() = default;
  Toggle(const Toggle& other) = default;

  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(bool value, bool notify);
  bool isOn_ = false;
};

}  // namespace engine
