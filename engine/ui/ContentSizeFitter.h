#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Sizes its own rectangle to its preferred size (the layout group on the same object measures its children), as
// scroll content does. Runs in the layout pass, before the object's own group places the children.
class ContentSizeFitter : public Behaviour {
  ENGINE_TYPE(ContentSizeFitter, "Engine.ContentSizeFitter", Behaviour)

 public:
  enum class FitMode { Unconstrained, PreferredSize };

  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter& other) = default;

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
