#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Overrides what layout groups take as an element's preferred size; negative values leave a size unset.
class LayoutElement : public Behaviour {
  ENGINE_TYPE(LayoutElement, "Engine.LayoutElement", Behaviour)

 public:
  LayoutElement() = default;
  LayoutElement(const LayoutElement& other) = default;

  // The parent group leaves this element where it is and does not count it.
  bool ignoreLayout = false;
  // Below 0: none. The preferred size never falls below the minimum.
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
};

}  // namespace engine
